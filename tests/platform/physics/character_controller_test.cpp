/*
 * Drives a character controller through small physics worlds and checks where it ends up, which
 * collision flags it returns and which hit callbacks it sends. A test places boxes, a ramp or a
 * terrain, puts a controller near them and moves it, either directly with Move() or through
 * Walker, which turns a wanted speed into the motion of one fixed step. Walker looks at
 * isGrounded() as the previous move left it, so the order of moves matters. The last test runs two
 * equal crowds in lockstep and compares them exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_test_world.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"

namespace pb {
namespace {

using test::PhysicsTestWorld;
constexpr float kDt = PhysicsTestWorld::kStep;

// Moves like the player motor: the wanted horizontal speed, gravity in the air, and on the
// ground a push down by the step offset (or the horizontal distance) that keeps it there.
struct Walker {
    CharacterController& cc;
    // Vertical speed in units per second, zero or negative. It is cleared on the ground, so a drop
    // over an edge starts from rest.
    float fall = 0;
    CollisionFlags step(const Vec3& horizontalSpeed) {
        Vec3 motion = horizontalSpeed * kDt;
        if (cc.isGrounded()) {
            fall = 0;
            // motion still holds just the horizontal part here, so its length is the distance
            // walked. At 30 units/s that is 0.6 a step, and pushing down as far as it goes forward
            // keeps it on ground falling away at up to 45 degrees.
            motion.y = -std::max(cc.stepOffset, motion.length());
        } else {
            // A step of 0.02 s adds 0.2 to the falling speed until it reaches 20, so the first
            // step in the air drops by 0.004.
            fall = std::max(fall - 10 * kDt, -20.f);
            motion.y = fall * kDt;
        }
        return cc.Move(motion);
    }
};

class Controller : public ::testing::Test {
  protected:
    // One unit thick and centred at -0.5, so its top lies at y = 0 and the heights in the tests
    // are heights above the floor.
    GameObject& floor() { return w.box("floor", {0, -0.5f, 0}, {200, 1, 200}); }
    // On the floor, grounded by a first move.
    CharacterController& standing(const Vec3& at) {
        // Starts 0.2 above the wanted point and moves 0.3 down; the 0.1 too much makes the move
        // touch the floor, which is what sets the grounded state.
        CharacterController& cc = w.controller("dog", at + Vec3{0, 0.2f, 0});
        cc.Move({0, -0.3f, 0});
        return cc;
    }
    PhysicsTestWorld w;
};

// At 500 units/s one step covers 10 units, a hundred times the wall's thickness of 0.1, so a test
// of the end position alone would miss the wall. The near face is at 5 - 0.05 = 4.95, and the
// limit is checked after every step, not just at the end.
TEST_F(Controller, NeverTunnelsThroughAThinWall) {
    struct Case {
        float speed, angle;  // degrees off the wall's normal
    };
    const Case cases[] = {{6, 0}, {30, 0}, {30, 50}, {500, 0}, {500, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " units/s at " << c.angle << " degrees");
        PhysicsTestWorld world;
        world.box("floor", {0, -0.5f, 0}, {200, 1, 200});
        auto& wall = world.box("wall", {5, 2, 0}, {0.1f, 4, 200});
        CharacterController& cc = world.controller("dog", {0, 0.05f, 0});
        Walker walker{cc};
        const Vec3 dir{std::cos(c.angle * kDeg2Rad), 0, std::sin(c.angle * kDeg2Rad)};
        bool touched = false;
        // Until well after reaching the wall, not past its end.
        const int steps = std::min(60, static_cast<int>(60 / (c.speed * kDt)));
        for (int i = 0; i < steps; ++i) {
            CollisionFlags f = walker.step(dir * c.speed);
            // Flags describe a single move, so they are gathered over the whole run.
            touched |= hasFlag(f, CollisionFlags::Sides);
            // The capsule's side never passes the wall's near face.
            ASSERT_LE(cc.transform().position().x + cc.radius, 4.95f + 1e-3f) << "step " << i;
        }
        EXPECT_TRUE(touched);
        // The controller halts a skin width short of a surface, so the lower bound allows for that
        // gap and 0.02 more.
        EXPECT_GT(cc.transform().position().x + cc.radius, 4.95f - cc.skinWidth - 0.02f)
            << "it got to the wall";
        EXPECT_FALSE(
            world.physics.overlapSphere(cc.transform().position() + Vec3{0.45f, 0, 0}, 0.05f).size() > 1);
        (void)wall;
    }
}

// The land runs from -100 to 100 on both axes, and the walker circles its middle at a radius of
// 40. Blocks of 500 steps cover 60 units at 6 units/s and 120 at 12, so the run makes about seven
// laps over waves and small bumps. The fixed seed gives the same bumps in every run.
TEST_F(Controller, WalksTenThousandStepsOverTerrainWithoutSinking) {
    auto& land = w.world.make("land");
    land.transform().setPosition({-100, -3, -100});
    auto& terrain = land.addComponent<Terrain>();
    terrain.resolution = 65;
    terrain.size = {200, 12, 200};
    std::vector<float> h;
    Random noise(11);
    for (int z = 0; z < 65; ++z)
        for (int x = 0; x < 65; ++x)
            h.push_back(0.5f +
                        0.25f * std::sin(static_cast<float>(x) * 0.4f) *
                            std::cos(static_cast<float>(z) * 0.3f) +
                        noise.range(-0.01f, 0.01f));
    terrain.setHeights(65, h);
    land.addComponent<TerrainCollider>();
    const Vec3 start{40, 0, 0};
    CharacterController& cc = w.controller("dog", {start.x, terrain.worldHeight(start) + 0.1f, start.z});
    Walker walker{cc};
    int grounded = 0;
    float lowest = 1e9f;
    for (int i = 0; i < 10000; ++i) {
        // Round and round a circle, sprinting half the time.
        const Vec3 p = cc.transform().position();
        const Vec3 tangent = Vec3{-p.z, 0, p.x}.normalized();
        // Steers back to the circle at half the error: at radius 41 it adds 0.5 units/s inward,
        // and at 39 the factor turns negative and pushes outward.
        const Vec3 inward = Vec3{-p.x, 0, -p.z}.normalized() * ((Vec3{p.x, 0, p.z}.length() - 40) * 0.5f);
        walker.step(tangent * ((i / 500) % 2 ? 12.f : 6.f) + inward);
        // Measured under the capsule's axis. On a slope its round end rests on higher ground to
        // the side, so a small positive gap is normal while a negative one means it sank.
        const float gap = PhysicsTestWorld::feetOf(cc) - terrain.worldHeight(cc.transform().position());
        lowest = std::min(lowest, gap);
        ASSERT_GE(gap, -1e-3f) << "sank at step " << i;
        grounded += cc.isGrounded();
    }
    EXPECT_GT(grounded, 9800) << "it stays on the ground it walks over";
    // Without this bound a controller hovering above the land would also pass the check for
    // sinking.
    EXPECT_LT(lowest, 0.2f);
}

// The heights bracket the limit between 0.25 and 0.35. The step's face is at 12 - 10 = 2, and 100
// steps of 0.12 would bring an unhindered walker to x = 12, well onto the step and short of its
// far end at 22.
TEST_F(Controller, StepOffsetClimbsLowStepsOnly) {
    struct Case {
        float height;
        bool climbs;
    };
    for (const Case c : {Case{0.1f, true}, Case{0.25f, true}, Case{0.35f, false}, Case{0.5f, false}}) {
        SCOPED_TRACE(testing::Message() << "step of " << c.height);
        PhysicsTestWorld world;
        world.box("floor", {0, -0.5f, 0}, {200, 1, 200});
        world.box("step", {12, c.height / 2, 0}, {20, c.height, 20});
        CharacterController& cc = world.controller("dog", {0, 0.05f, 0});
        Walker walker{cc};
        for (int i = 0; i < 100; ++i) walker.step({6, 0, 0});
        const float feet = PhysicsTestWorld::feetOf(cc);
        if (c.climbs) {
            EXPECT_GT(cc.transform().position().x, 8);
            EXPECT_GE(feet, c.height);
            EXPECT_LE(feet, c.height + cc.skinWidth + 0.01f);
        } else {
            // Held back by the step's edge, which the lower round of the capsule meets.
            EXPECT_LT(cc.transform().position().x, 2 - cc.radius * 0.8f);
            // With a radius of 0.5, an edge 0.35 high meets the lower round 0.477 from the axis
            // and one 0.5 high meets it at the full 0.5. Hence one bound uses 0.8 of the radius
            // and this one the whole radius plus the skin.
            EXPECT_GT(cc.transform().position().x, 2 - cc.radius - cc.skinWidth - 0.01f);
            EXPECT_GE(feet, 0);
            EXPECT_LE(feet, cc.skinWidth + 0.01f);
        }
        EXPECT_TRUE(cc.isGrounded());
    }
}

// The angles bracket the limit between 40 and 50 degrees. Both speeds are tried because a longer
// step reaches further into the ramp before it is stopped, and must not carry the controller up a
// slope that a slow walk cannot climb.
TEST_F(Controller, SlopesSteeperThanTheLimitActAsWalls) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (const Case c : {Case{30, true}, Case{40, true}, Case{50, false}, Case{60, false}}) {
        for (float speed : {6.f, 30.f}) {
            SCOPED_TRACE(testing::Message() << c.degrees << " degrees at " << speed);
            PhysicsTestWorld world;
            world.box("floor", {0, -0.5f, 0}, {200, 1, 200});
            // A ramp rising along +x from x = 2.
            const float rise = std::tan(c.degrees * kDeg2Rad) * 30;
            auto& ramp = world.world.make("ramp");
            auto& mesh = ramp.addComponent<MeshCollider>();
            mesh.vertices = {{2, 0, -10}, {2, 0, 10}, {32, rise, 10}, {32, rise, -10}};
            // Both triangles wind so that their right-handed normal points up and back towards the
            // walker.
            mesh.triangles = {0, 1, 2, 0, 2, 3};
            mesh.refresh();
            CharacterController& cc = world.controller("dog", {0, 0.05f, 0});
            Walker walker{cc};
            // Far enough to climb well up the ramp, not over its top.
            const int steps = static_cast<int>(20 / (speed * kDt));
            for (int i = 0; i < steps; ++i) walker.step({speed, 0, 0});
            const float x = cc.transform().position().x;
            const float feet = PhysicsTestWorld::feetOf(cc);
            if (c.climbs) {
                EXPECT_GT(x, 8);
                EXPECT_GT(feet, std::tan(c.degrees * kDeg2Rad) * (x - 2) - 0.1f);
            } else {
                // The ramp starts at x = 2, so the capsule's axis must not get past its foot, and
                // the feet may ride up no more than slightly.
                EXPECT_LT(x, 2.f);
                EXPECT_LT(feet, 0.3f);
            }
        }
    }
}

// The wall's near face is at x = 2.5 and the ceiling's underside at y = 2.5. With a radius of 0.5,
// landing from x = 1.9 with a motion of 0.3 would reach 2.7, so that one move has to report both
// the wall and the floor.
TEST_F(Controller, CollisionFlagsTellWhichSidesTouched) {
    floor();
    w.box("wall", {3, 2, 0}, {1, 4, 10});
    w.box("ceiling", {-10, 2.6f, 0}, {4, 0.2f, 4});
    struct Case {
        const char* name;
        Vec3 feet, motion;
        CollisionFlags expected;
    };
    const Case cases[] = {
        {"standing", {0, 0, 0}, {0, -0.1f, 0}, CollisionFlags::Below},
        {"into the wall", {1.2f, 0, 0}, {1.5f, -0.1f, 0}, CollisionFlags::Sides | CollisionFlags::Below},
        {"up into the ceiling", {-10, 0, 0}, {0, 1, 0}, CollisionFlags::Above},
        {"in the air", {-20, 3, 0}, {0.3f, -0.1f, 0.2f}, CollisionFlags::None},
        {"landing beside the wall",
         {1.9f, 0.3f, 0},
         {0.3f, -0.5f, 0},
         CollisionFlags::Sides | CollisionFlags::Below},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterController& cc = standing(c.feet);
        // standing() has already moved the controller down, so cases in the air are put back to
        // their starting height. The transform sits 1 above the feet.
        if (c.feet.y > 0) cc.transform().setPosition(c.feet + Vec3{0, 1, 0});
        CollisionFlags f = cc.Move(c.motion);
        EXPECT_EQ(static_cast<int>(f), static_cast<int>(c.expected));
        EXPECT_EQ(cc.collisionFlags(), f);
        EXPECT_EQ(cc.isGrounded(), hasFlag(c.expected, CollisionFlags::Below));
        // Controllers block each other and all cases share one world, so a finished one is taken
        // out of the way of the next.
        cc.gameObject().setActive(false);
    }
}

// Keeps each hit together with where the object stood when the callback came, which lets the test
// tell callbacks sent after the move from ones sent halfway through it.
struct HitLog : Component, ControllerHitReceiver {
    std::vector<ControllerColliderHit> hits;
    std::vector<Vec3> positionsSeen;
    void OnControllerColliderHit(const ControllerColliderHit& hit) override {
        hits.push_back(hit);
        positionsSeen.push_back(transform().position());
    }
};

// One move into the wall and the floor must give exactly two hits, the side first. The log that is
// disabled and the one on another object show who is left out: the callbacks go to enabled
// receivers on the controller's own object.
TEST_F(Controller, HitCallbackReportsEachTouchAfterTheMove) {
    auto& ground = floor();
    auto& wall = w.box("wall", {3, 2, 0}, {1, 4, 10});
    CharacterController& cc = standing({0, 0, 0});
    auto& log = cc.gameObject().addComponent<HitLog>();
    auto& disabled = cc.gameObject().addComponent<HitLog>();
    disabled.setEnabled(false);
    auto& elsewhere = w.world.make("elsewhere").addComponent<HitLog>();

    cc.Move({3, -0.2f, 0});
    ASSERT_EQ(log.hits.size(), 2u);
    const ControllerColliderHit& side = log.hits[0];
    EXPECT_EQ(side.collider, wall.getComponent<Collider>());
    EXPECT_EQ(side.controller, &cc);
    EXPECT_NEAR(side.point.x, 2.5f, 1e-2f);
    // Somewhere along the capsule's straight side, which lies flat against the wall.
    const float feet = PhysicsTestWorld::feetOf(cc);
    EXPECT_GE(side.point.y, feet + cc.radius - 1e-2f);
    EXPECT_LE(side.point.y, feet + cc.height - cc.radius + 1e-2f);
    EXPECT_NEAR(side.normal.x, -1, 1e-3f);
    EXPECT_NEAR(side.moveDirection.x, 1, 1e-5f);
    // The length is the way travelled up to the contact, not the 3 asked for: from x = 0 the
    // capsule stops at 2.5 less its radius and skin.
    EXPECT_NEAR(side.moveLength, 2.5f - cc.radius - cc.skinWidth, 1e-2f);
    const ControllerColliderHit& below = log.hits[1];
    EXPECT_EQ(below.collider, ground.getComponent<Collider>());
    EXPECT_NEAR(below.normal.y, 1, 1e-3f);
    EXPECT_NEAR(below.point.y, 0, 1e-2f);
    EXPECT_NEAR(below.moveDirection.y, -1, 1e-5f);
    // Equal to the final position, so both callbacks came after the whole move was done.
    for (const Vec3& p : log.positionsSeen) EXPECT_EQ(p, cc.transform().position());
    EXPECT_TRUE(disabled.hits.empty());
    EXPECT_TRUE(elsewhere.hits.empty());
}

// Each setup changes the wall, the controller or the world's rules before a single move of 6. The
// wall spans x from 2.5 to 3.5, so a blocked controller stays short of its centre at 3, while a
// passing one ends at 6 beyond it.
TEST_F(Controller, PassesWhatItMustNotCollideWith) {
    struct Case {
        const char* name;
        void (*setup)(PhysicsTestWorld&, GameObject& wall, CharacterController& cc);
        bool blocked;
    };
    const Case cases[] = {
        {"a solid wall", [](PhysicsTestWorld&, GameObject&, CharacterController&) {}, true},
        {"a trigger",
         [](PhysicsTestWorld&, GameObject& wall, CharacterController&) {
             wall.getComponent<Collider>()->setTrigger(true);
         },
         false},
        {"an ignored pair",
         [](PhysicsTestWorld& world, GameObject& wall, CharacterController& cc) {
             world.physics.ignoreCollision(*wall.getComponent<Collider>(), cc);
         },
         false},
        {"an ignored layer",
         [](PhysicsTestWorld& world, GameObject& wall, CharacterController& cc) {
             wall.setLayer(6);
             cc.gameObject().setLayer(2);
             world.physics.ignoreLayerCollision(2, 6);
         },
         false},
        {"a dynamic body",
         [](PhysicsTestWorld&, GameObject& wall, CharacterController&) {
             // Gravity is off so that the body stays in the controller's way during the physics
             // step before the move.
             wall.addComponent<Rigidbody>().useGravity = false;
         },
         false},
        {"a kinematic body",
         [](PhysicsTestWorld&, GameObject& wall, CharacterController&) {
             wall.addComponent<Rigidbody>().isKinematic = true;
         },
         true},
        {"another controller",
         [](PhysicsTestWorld&, GameObject& wall, CharacterController&) {
             // The box is switched off so that whatever stops the move is the other controller.
             wall.getComponent<Collider>()->setEnabled(false);
             wall.addComponent<CharacterController>();
         },
         true},
        {"its own child",
         [](PhysicsTestWorld&, GameObject& wall, CharacterController& cc) {
             wall.transform().setParent(&cc.transform());
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsTestWorld world;
        world.box("floor", {0, -0.5f, 0}, {200, 1, 200});
        auto& wall = world.box("wall", {3, 1, 0}, {1, 2, 1});
        CharacterController& cc = world.controller("dog", {0, 0.05f, 0});
        c.setup(world, wall, cc);
        // Runs one physics step between the setup and the move, so bodies and controllers just
        // added have been through a step before they are met.
        world.steps(1);
        const float wallX = wall.transform().position().x;
        cc.Move({6, -0.1f, 0});
        if (c.blocked)
            EXPECT_LT(cc.transform().position().x, wallX);
        else
            EXPECT_NEAR(cc.transform().position().x, 6, 1e-3f);
    }
}

// The move asks for no sideways motion, so any change in x comes from the push out of the crate.
// The crate's near face is at 0.3 and the radius is 0.5, which puts the axis at about -0.2, with
// 0.05 allowed for the skin.
TEST_F(Controller, PushesItselfOutOfWhatMovedIntoIt) {
    floor();
    CharacterController& cc = standing({0, 0, 0});
    auto& crate = w.box("crate", {5, 1, 0}, {1, 2, 1});
    crate.transform().setPosition({0.8f, 1, 0});  // overlapping the capsule by 0.2
    cc.Move({0, -0.1f, 0});
    const float x = cc.transform().position().x;
    EXPECT_LT(x, 0.8f - 0.5f - 0.5f + 1e-2f);
    EXPECT_GT(x, 0.8f - 0.5f - 0.5f - 0.05f);
    EXPECT_TRUE(cc.isGrounded());

    CharacterController& other = w.controller("other", {-3, 0.05f, 0});
    // A move of 10 would run right through the first controller; it must end with the two axes two
    // radii and one skin width apart.
    other.Move({10, -0.1f, 0});
    EXPECT_NEAR(distance(other.transform().position(), cc.transform().position()),
                2 * cc.radius + cc.skinWidth, 0.02f);
}

// With a step of 0.02, a displacement of 0.1 gives 5 and one of 0.05 gives 2.5. The vertical part
// is near zero although 0.3 was asked for, because velocity follows the way really travelled.
TEST_F(Controller, VelocityIsTheDisplacementOverTheStep) {
    floor();
    CharacterController& cc = standing({0, 0, 0});
    w.steps(1);  // a frame of one fixed step has run: its delta time is the step
    cc.Move({0.1f, -0.3f, 0.05f});
    EXPECT_NEAR(cc.velocity().x, 5, 1e-3f);
    EXPECT_NEAR(cc.velocity().z, 2.5f, 1e-3f);
    EXPECT_NEAR(cc.velocity().y, 0, 1e-2f) << "the floor stopped the fall";
    // A move this short counts as none: the flags of the last real move stay, while the velocity
    // drops to zero.
    EXPECT_EQ(cc.Move({0.0001f, 0, 0}), CollisionFlags::Below) << "a tiny move keeps the last flags";
    EXPECT_EQ(cc.velocity(), Vec3{});
    cc.setEnabled(false);
    EXPECT_EQ(cc.Move({1, 0, 0}), CollisionFlags::None);
}

// A crowd jostling in a walled corner, over a step and a kinematic box sliding through it, some
// of it started overlapping (one deep in the wall): built the same way twice, once with each
// move's list of nearby broadphase leaves and once with Bullet's own walks for every query, it
// must move exactly the same, frame after frame.
TEST_F(Controller, CrowdMovesTheSameWithItsMovesLeafListsAsWithBulletsWalks) {
    struct Crowd {
        explicit Crowd(bool nearLeaves) {
            // Set before any object exists, so both ways of looking up neighbours apply from the
            // first move on.
            w.physics.impl().reuseNearLeaves = nearLeaves;
            w.box("floor", {0, -0.5f, 0}, {60, 1, 60});
            w.box("wall", {-4, 1, 0}, {0.5f, 2, 16});
            w.box("back", {0, 1, -4}, {16, 2, 0.5f});
            w.box("step", {1, 0.15f, 1}, {2, 0.3f, 6});
            slider = &w.body("slider", {3, 0.5f, -2}, {1, 1, 1}, true);
            for (int i = 0; i < 40; ++i) {
                // Rows closer than two radii, so the first moves push them apart.
                const Vec3 at{-3.2f + 0.8f * static_cast<float>(i % 8), 0.02f,
                              -3.2f + 0.9f * static_cast<float>(i / 8)};
                walkers.push_back({w.controller("w" + std::to_string(i), at)});
            }
            // The wall's face is at -3.75, so the axis starts 0.05 in front of it and 0.45 of the
            // capsule's radius lies inside the wall.
            walkers.push_back({w.controller("in the wall", {-3.7f, 0.02f, 2})});
        }
        void frame(int f) {
            // Sets the target for the physics step that ends the frame. At 0.05 a frame the box
            // goes from x = 3 to -4.45 by frame 149, right across the crowd.
            slider->MovePosition({3 - 0.05f * static_cast<float>(f), 0.5f, -2});
            for (size_t i = 0; i < walkers.size(); ++i) {
                // Towards the corner, each at its own slant, and now and then a hop.
                const float a = 0.3f * static_cast<float>(i) + 0.01f * static_cast<float>(f);
                Walker& wk = walkers[i];
                // Adding the index spreads the hops over the frames. The hop is a move of its own,
                // so the step after it sees a controller off the ground and lets it fall.
                if ((f + static_cast<int>(i)) % 37 == 0 && wk.cc.isGrounded()) wk.cc.Move({0, 0.3f, 0});
                // Cosine and sine stay within 1, so both speeds lie between -4 and -2 and the
                // walker keeps pressing into the corner.
                if (hasFlag(wk.step(Vec3{-3 - std::cos(a), 0, -3 - std::sin(a)}), CollisionFlags::Sides))
                    ++sideTouches;
            }
            w.steps(1);
        }
        PhysicsTestWorld w;
        Rigidbody* slider = nullptr;
        std::vector<Walker> walkers;
        int sideTouches = 0;
    };
    Crowd listed(true), walked(false);
    for (int f = 0; f < 150; ++f) {
        listed.frame(f);
        walked.frame(f);
        for (size_t i = 0; i < listed.walkers.size(); ++i) {
            const CharacterController& a = listed.walkers[i].cc;
            const CharacterController& b = walked.walkers[i].cc;
            // Compared without a tolerance: even a tiny difference in one push would spread
            // through the crowd and grow over the frames.
            ASSERT_EQ(a.transform().position(), b.transform().position())
                << "walker " << i << ", frame " << f;
            ASSERT_EQ(a.collisionFlags(), b.collisionFlags()) << "walker " << i << ", frame " << f;
        }
    }
    // Guards against a run in which hardly anyone touched: 41 walkers over 150 frames make 6150
    // steps, of which more than 500 must meet something at the side.
    EXPECT_GT(listed.sideTouches, 500) << "the crowd pressed against itself and the walls";
}

}  // namespace
}  // namespace pb
