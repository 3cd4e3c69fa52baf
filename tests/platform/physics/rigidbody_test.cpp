/*
 * Runs rigid bodies in a small physics world for a set number of fixed steps and compares where
 * they end up with figures worked out by hand. Tests that need a single world use the fixture's w,
 * while the table-driven ones build a fresh world for each case so that no body or ignore rule
 * carries over. The expected values rest on a step of 0.02 s, so 50 steps make one second.
 */
#include <gtest/gtest.h>

#include "physics_test_world.h"

namespace pb {
namespace {

using test::PhysicsTestWorld;

class Bodies : public ::testing::Test {
  protected:
    PhysicsTestWorld w;
};

TEST_F(Bodies, FallsUnderGravityThenRestsOnABox) {
    // The floor's top lies at y = 0 (centre -0.5, height 1), so a unit crate rests with its centre
    // at 0.5.
    w.box("floor", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody& crate = w.body("crate", {0, 10, 0}, {1, 1, 1});
    w.steps(25);
    // Bullet integrates velocity first, then position: after n steps y drops g dt^2 n(n+1)/2.
    const float dt = PhysicsTestWorld::kStep;
    // The drop is 9.81 * 0.0004 * 325, about 1.275, which puts the crate near 8.725. The textbook
    // g t^2 / 2 gives 1.226 and would miss the tolerance.
    EXPECT_NEAR(crate.transform().position().y, 10 - 9.81f * dt * dt * 25 * 26 / 2, 1e-3f);
    EXPECT_NEAR(crate.velocity().y, -9.81f * dt * 25, 1e-3f);
    // Falling 9.5 takes about 70 steps in all, which leaves some 150 of these for settling.
    w.steps(200);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(crate.velocity().length(), 0, 0.05f);
    EXPECT_NEAR(crate.transform().position().x, 0, 1e-3f) << "a flat landing does not slide";
}

TEST_F(Bodies, DesignerSettingsShapeTheMotion) {
    struct Case {
        const char* name;
        void (*setup)(Rigidbody&);
        Vec3 expectedAfterOneSecond;
    };
    const Case cases[] = {
        {"no gravity keeps its place", [](Rigidbody& rb) { rb.useGravity = false; }, {0, 10, 0}},
        {"a push moves it on",
         [](Rigidbody& rb) {
             rb.useGravity = false;
             rb.setVelocity({2, 0, 0});
         },
         {2, 10, 0}},
        {"frozen height ignores gravity",
         [](Rigidbody& rb) { rb.constraints = kFreezePositionY; },
         {0, 10, 0}},
        {"an impulse changes velocity by impulse over mass",
         [](Rigidbody& rb) {
             rb.useGravity = false;
             rb.mass = 2;
             // An impulse of 4 over a mass of 2 gives 2 units per second along z, hence z = 2
             // after one second.
             rb.AddForce({0, 0, 4}, ForceMode::Impulse);
         },
         {0, 10, 2}},
        {"kinematic stays where put", [](Rigidbody& rb) { rb.isKinematic = true; }, {0, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsTestWorld world;
        Rigidbody& rb = world.body("rb", {0, 10, 0}, {1, 1, 1});
        c.setup(rb);
        world.steps(50);
        const Vec3 p = rb.transform().position();
        EXPECT_NEAR(p.x, c.expectedAfterOneSecond.x, 0.05f);
        EXPECT_NEAR(p.y, c.expectedAfterOneSecond.y, 0.05f);
        EXPECT_NEAR(p.z, c.expectedAfterOneSecond.z, 0.05f);
    }
}

TEST_F(Bodies, DragSlowsABodyDown) {
    Rigidbody& rb = w.body("rb", {0, 0, 0}, {1, 1, 1});
    rb.useGravity = false;
    rb.drag = 1;
    rb.setVelocity({10, 0, 0});
    // 0.98^50 is about 0.364, so a speed of 10 drops to about 3.64.
    w.steps(50);
    // Each step keeps 1 - drag * dt of the speed.
    EXPECT_NEAR(rb.velocity().x, 10 * std::pow(1 - 0.02f, 50.f), 0.05f);
}

TEST_F(Bodies, KinematicBodyReachesItsMoveAndPushesWhatIsInTheWay) {
    w.box("floor", {0, -0.5f, 0}, {40, 1, 40});
    Rigidbody& pusher = w.body("pusher", {-3, 0.5f, 0}, {1, 1, 1}, true);
    Rigidbody& crate = w.body("crate", {0, 0.5f, 0}, {1, 1, 1});
    w.steps(10);
    // The pusher advances 0.05 a step from -3 and meets the crate at x = -1, after 40 steps. At x
    // = 2 its front face is at 2.5, so the crate's centre should be close to 3.
    for (int i = 1; i <= 100; ++i) {
        pusher.MovePosition({-3 + 0.05f * static_cast<float>(i), 0.5f, 0});
        w.steps(1);
        ASSERT_NEAR(pusher.transform().position().x, -3 + 0.05f * static_cast<float>(i), 1e-4f);
    }
    // The pusher ends at x = 2; the crate was shoved ahead of it.
    EXPECT_GT(crate.transform().position().x, 2.9f);
    // A kinematic body's velocity follows from its moves: 0.05 in 0.02 s is 2.5.
    EXPECT_NEAR(pusher.velocity().x, 0.05f / PhysicsTestWorld::kStep, 1e-2f);

    pusher.MoveRotation(Quat::euler({0, 90, 0}));
    w.steps(1);
    EXPECT_NEAR(pusher.transform().eulerAngles().y, 90, 0.1f);
}

TEST_F(Bodies, SwitchingToDynamicAtRunTimeLetsItFall) {
    w.box("floor", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody& rb = w.body("rb", {0, 3, 0}, {1, 1, 1}, true);
    w.steps(20);
    EXPECT_FLOAT_EQ(rb.transform().position().y, 3);
    rb.isKinematic = false;
    // Falling 2.5 takes about 36 steps, so 100 are enough to land and settle.
    w.steps(100);
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.02f);
    rb.gameObject().getComponent<Rigidbody>()->setEnabled(false);
    w.steps(10);
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.02f) << "without its body the box is static";
}

TEST_F(Bodies, CollidersOfTheObjectShapeTheBodyAndChildrenFollowIt) {
    w.box("floor", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody& rb = w.body("rb", {0, 5, 0}, {1, 1, 1});
    // Both boxes belong to one body. The lower one reaches down to -1.5 from the origin, so the
    // body rests with its origin at 1.5 and the child, one unit higher, at 2.5.
    auto& foot = rb.gameObject().addComponent<BoxCollider>();
    foot.center = {0, -1, 0};  // a second box under the first
    foot.refresh();
    auto& child = w.sphere("child", {}, 0.25f, true);
    child.transform().setParent(&rb.transform(), false);
    child.transform().setLocalPosition({0, 1, 0});
    w.steps(150);
    EXPECT_NEAR(rb.transform().position().y, 1.5f, 0.03f) << "resting on its lower box";
    EXPECT_EQ(child.getComponent<Collider>()->attachedRigidbody(), &rb);
    EXPECT_NEAR(child.getComponent<Collider>()->bounds().center.y, 2.5f, 0.03f);
    // The upper box ends at y = 2 and the query reaches down only to 2.4, so the child's sphere is
    // the one collider it can find.
    auto found = w.physics.overlapSphere({0, 2.5f, 0}, 0.1f, kAllLayers, true);
    EXPECT_EQ(found, (std::vector<Collider*>{child.getComponent<Collider>()}));
}

// Contacts skipped for two colliders, or for their layers, let a body fall through.
TEST_F(Bodies, IgnoredPairsAndLayersDoNotCollide) {
    struct Case {
        const char* name;
        void (*ignore)(PhysicsWorld&, GameObject& floor, Rigidbody& crate);
        bool fallsThrough;
    };
    const Case cases[] = {
        {"nothing ignored", [](PhysicsWorld&, GameObject&, Rigidbody&) {}, false},
        {"pair ignored",
         [](PhysicsWorld& p, GameObject& floor, Rigidbody& crate) {
             p.ignoreCollision(*floor.getComponent<Collider>(), *crate.gameObject().getComponent<Collider>());
         },
         true},
        {"pair ignored then restored",
         [](PhysicsWorld& p, GameObject& floor, Rigidbody& crate) {
             p.ignoreCollision(*floor.getComponent<Collider>(), *crate.gameObject().getComponent<Collider>());
             p.ignoreCollision(*floor.getComponent<Collider>(), *crate.gameObject().getComponent<Collider>(),
                               false);
         },
         false},
        {"layers ignored",
         [](PhysicsWorld& p, GameObject& floor, Rigidbody& crate) {
             floor.setLayer(4);
             crate.gameObject().setLayer(9);
             // The floor is on 4 and the crate on 9; the rule must hold whichever layer is named
             // first.
             p.ignoreLayerCollision(9, 4);
         },
         true},
        {"other layers ignored",
         [](PhysicsWorld& p, GameObject& floor, Rigidbody&) {
             floor.setLayer(4);
             // This bars layer 4 only from itself, so the crate, which is left on its own layer,
             // still lands on the floor.
             p.ignoreLayerCollision(4, 4);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsTestWorld world;
        auto& floor = world.box("floor", {0, -0.5f, 0}, {10, 1, 10});
        Rigidbody& crate = world.body("crate", {0, 1, 0}, {1, 1, 1});
        // The crate lands after about 16 steps, so the rule changes while the two already touch,
        // and that contact has to be dropped as well. Another 30 steps of free fall cover about
        // 1.8, which takes the crate well below zero.
        world.steps(30);
        c.ignore(world.physics, floor, crate);
        world.steps(30);
        EXPECT_EQ(crate.transform().position().y < 0, c.fallsThrough);
    }
    w.physics.ignoreLayerCollision(2, 7);
    EXPECT_TRUE(w.physics.getIgnoreLayerCollision(7, 2));
    EXPECT_FALSE(w.physics.getIgnoreLayerCollision(2, 2));
}

}  // namespace
}  // namespace pb
