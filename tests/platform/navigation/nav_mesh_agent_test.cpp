/*
 * Runs NavMeshAgent against a NavigationWorld built from small hand-made grounds and steps a
 * TestWorld frame by frame to see where the agents end up. An accepted destination is first
 * pending, then planned in the navigation step of a frame, then walked until arrival, which clears
 * the path and takes the agent out of the moving count. The tests cover that course and what
 * interrupts it: refusals, stops, warps, disabling, a frozen clock, outside moves and a rebuilt
 * mesh. A mesh has to be built before a destination can be accepted.
 */
#include "platform/navigation/nav_mesh_agent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "nav_test_support.h"
#include "platform/core/type_builder.h"

namespace pb {
namespace {

using test::addObstacle;
using test::addQuad;
using test::flat;

// A 40 x 40 field with a block in its middle and, beyond a gap, an island.
class NavAgents : public ::testing::Test {
  protected:
    // The mesh is checked with EXPECT_TRUE because the ASSERT macros return from the function,
    // which a constructor does not allow.
    NavAgents() : nav(world.engine) { EXPECT_TRUE(nav.build(field())); }
    static NavMeshGeometry field() {
        NavMeshGeometry g;
        addQuad(g, 0, 0, 40, 40);
        addObstacle(g, 18, 18, 22, 22);
        addQuad(g, 50, 0, 60, 10);
        return g;
    }
    NavMeshAgent& agent(Vec3 at = {5, 0, 5}) {
        GameObject& go = world.make<NavMeshAgent>("Dog");
        go.transform().setPosition(at);
        return *go.getComponent<NavMeshAgent>();
    }
    // Frames until the agent stops having a path, at most `seconds`; the time taken.
    float walk(NavMeshAgent& a, float seconds = 30) {
        float t = 0;
        // A pending path counts as walking, or the loop could end at once for a destination that
        // was set but not yet planned. A result below the limit means the agent arrived or lost
        // its path; running out of time returns at least the limit.
        while ((a.hasPath() || a.pathPending()) && t < seconds) {
            world.frames(1);
            t += test::TestWorld::kFrame;
        }
        return t;
    }
    // Takes the base offset back out, so distances are measured from the point on the mesh and not
    // from the raised transform.
    Vec3 foot(const NavMeshAgent& a) { return a.transform().position() - Vec3::up() * a.baseOffset(); }

    // Declared before nav, whose constructor needs the engine, and so destroyed after it.
    test::TestWorld world;
    NavigationWorld nav;
};

TEST_F(NavAgents, ReachesTheDestinationStopsWithinStoppingDistanceAndLeavesTheCrowd) {
    struct Case {
        float stoppingDistance;
        bool autoBraking;
        float baseOffset;
    };
    // The table crosses braking with no and some stopping distance, and raises the transform in
    // two cases to show that the offset does not affect arrival.
    const Case cases[] = {{0, true, 0}, {2, true, 0.5f}, {0, false, 0}, {3, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stop " << c.stoppingDistance << " braking " << c.autoBraking);
        NavMeshAgent& a = agent({5, 0, 35});
        a.setStoppingDistance(c.stoppingDistance);
        a.setAutoBraking(c.autoBraking);
        a.setBaseOffset(c.baseOffset);
        // From (5, 35) the straight way is about 30.4 long and passes x 20 at z 32.5, clear of the
        // block that ends at z 22.
        const Vec3 goal{35, 0, 30};
        ASSERT_TRUE(a.setDestination(goal));
        world.frames(1);
        EXPECT_FALSE(a.pathPending());
        EXPECT_TRUE(a.hasPath());
        EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
        EXPECT_EQ(nav.movingAgentCount(), 1u);
        const float straight = distance(flat(foot(a)), goal);
        EXPECT_NEAR(a.remainingDistance(), straight, 0.2f) << "a straight way past the block";
        world.seconds(2);
        const float walked = distance(Vec3{5, 0, 35}, flat(foot(a)));
        EXPECT_LE(walked, a.speed() * 2.05f) << "never faster than its speed";
        EXPECT_GT(walked, a.speed() * 1.5f);
        const Vec3 facing = a.transform().forward();
        EXPECT_GT(dot(facing, (goal - Vec3{5, 0, 35}).normalized()), 0.95f) << "faces the way it goes";
        const float t = walk(a);
        EXPECT_LT(t, 30.f) << "arrived";
        EXPECT_FALSE(a.hasPath());
        EXPECT_EQ(nav.movingAgentCount(), 0u);
        EXPECT_EQ(a.velocity(), Vec3{});
        const float left = distance(flat(foot(a)), goal);
        EXPECT_LE(left, std::max(c.stoppingDistance, 0.05f) + 0.02f);
        // The agent may run into the stopping circle by no more than one frame's travel, plus 0.02
        // of tolerance.
        EXPECT_GE(left, c.stoppingDistance - a.speed() * test::TestWorld::kFrame - 0.02f);
        EXPECT_NEAR(a.remainingDistance(), left, 0.05f);
        // For stopping distance 0 this holds only if the remaining distance is reported as zero or
        // below, not as the few hundredths that may be left.
        EXPECT_LE(a.remainingDistance(), a.stoppingDistance()) << "what a caller waiting for arrival tests";
        EXPECT_NEAR(a.transform().position().y, c.baseOffset, 0.07f)
            << "on the mesh, within half a cell height";
        const Vec3 still = a.transform().position();
        world.seconds(0.5f);
        EXPECT_EQ(a.transform().position(), still) << "an arrived agent is moved by nobody";
        world.engine.destroyImmediate(a.gameObject());
    }
}

// The deterministic pending rule: planned in the next navigation step, which for a call from
// Update is later in the same frame.
struct Sender : Component {
    Ref<NavMeshAgent> agent;
    Vec3 target;
    bool pendingRightAfter = false;
    void Update() override {
        // Read inside Update, since by the end of the frame the path is planned and the flag is
        // gone.
        if (agent && agent->setDestination(target)) pendingRightAfter = agent->pathPending();
        // Dropping the reference makes this send only once, so later frames do not restart the
        // walk.
        agent.reset();
    }
};

TEST_F(NavAgents, ADestinationSetInUpdateIsPlannedAndWalkedInTheSameFrame) {
    NavMeshAgent& a = agent();
    const Vec3 start = a.transform().position();
    Sender& s = *world.make<Sender>("Sender").getComponent<Sender>();
    world.frames(1);  // Sender joins the Update list
    s.agent = &a;
    s.target = {35, 0, 5};
    world.frames(1);
    EXPECT_TRUE(s.pendingRightAfter);
    EXPECT_FALSE(a.pathPending());
    EXPECT_TRUE(a.isMoving());
    EXPECT_NE(a.transform().position(), start) << "moved in the frame it was sent";
    ASSERT_TRUE(a.setDestination({5, 0, 30}));
    EXPECT_TRUE(a.pathPending());
    EXPECT_TRUE(std::isinf(a.remainingDistance())) << "nothing is known of a pending path";
}

TEST_F(NavAgents, AnUnreachableDestinationGivesAPartialPathToTheClosestPoint) {
    NavMeshAgent& a = agent({35, 0, 5});
    // Accepted, because the island has mesh under the target; only planning finds that no way
    // leads there.
    ASSERT_TRUE(a.setDestination({55, 0, 5}));
    world.frames(1);
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Partial);
    EXPECT_EQ(a.destination().x, 55) << "the destination is kept; the path ends short of it";
    walk(a);
    EXPECT_FALSE(a.hasPath());
    // The mesh ends a little inside the ground's border at x 40, so the walk may end between x
    // 39.05 and 39.45.
    EXPECT_NEAR(foot(a).x, 39.25f, 0.2f) << "at the field's edge nearest the island";
}

TEST_F(NavAgents, SetDestinationRefusesWhatCannotBeWalkedAndChangesNothing) {
    struct Case {
        const char* what;
        Vec3 at, target;
        bool disable, noMesh;
    };
    const Case cases[] = {
        {"standing off the mesh", {5, 20, 5}, {30, 0, 30}, false, false},
        {"destination off the mesh", {5, 0, 5}, {5, 0, 80}, false, false},
        {"disabled", {5, 0, 5}, {30, 0, 30}, true, false},
        {"no mesh", {5, 0, 5}, {30, 0, 30}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mesh is not rebuilt afterwards, so this case must stay last, or the ones after it
        // would be refused for want of a mesh.
        if (c.noMesh) nav.clear();
        NavMeshAgent& a = agent(c.at);
        if (c.disable) a.setEnabled(false);
        EXPECT_FALSE(a.setDestination(c.target));
        EXPECT_FALSE(a.pathPending());
        EXPECT_TRUE(std::isinf(a.remainingDistance())) << "no path, no distance";
        // Two frames give a navigation step the chance to pick up the refused request, which must
        // not happen.
        world.frames(2);
        EXPECT_FALSE(a.hasPath());
        EXPECT_TRUE(std::isinf(a.remainingDistance()));
        EXPECT_EQ(a.transform().position(), c.at);
        world.engine.destroyImmediate(a.gameObject());
    }
}

// Only an arrival leaves a known distance behind: an agent that has no path for any other
// reason reports an unknown one, so "remaining <= stopping distance" never passes for a walk
// that never started.
TEST_F(NavAgents, WithoutAPathTheRemainingDistanceIsUnknownButAnArrivalKeepsItsOwn) {
    NavMeshAgent& a = agent();
    EXPECT_TRUE(std::isinf(a.remainingDistance())) << "before any destination";

    ASSERT_TRUE(a.setDestination({10, 0, 5}));
    walk(a);
    ASSERT_FALSE(a.hasPath());
    EXPECT_LE(a.remainingDistance(), a.stoppingDistance()) << "arrived";
    EXPECT_FALSE(a.setDestination({5, 0, 80}));
    EXPECT_TRUE(std::isinf(a.remainingDistance())) << "refused after an arrival: the old distance is void";

    struct Case {
        const char* what;
        std::function<void(NavMeshAgent&)> end;
    };
    // Each of these ends a walk without arriving, so the distance has to become unknown at once,
    // with no frame in between.
    const Case cases[] = {
        {"reset", [](NavMeshAgent& x) { x.resetPath(); }},
        {"warped",
         [](NavMeshAgent& x) {
             x.warp({10, 0, 30});
         }},
        {"disabled", [](NavMeshAgent& x) { x.setEnabled(false); }},
    };
    for (const Case& c : cases) {
        NavMeshAgent& b = agent({5, 0, 10});
        ASSERT_TRUE(b.setDestination({35, 0, 10}));
        world.seconds(0.5f);
        ASSERT_TRUE(std::isfinite(b.remainingDistance())) << c.what;
        c.end(b);
        EXPECT_TRUE(std::isinf(b.remainingDistance())) << c.what;
        EXPECT_FALSE(b.setDestination({5, 0, 80})) << c.what;
        EXPECT_TRUE(std::isinf(b.remainingDistance())) << c.what;
    }

    // A refusal while on the way changes nothing: the walk and its distance go on.
    NavMeshAgent& d = agent({5, 0, 30});
    ASSERT_TRUE(d.setDestination({35, 0, 30}));
    world.seconds(0.5f);
    EXPECT_FALSE(d.setDestination({5, 0, 80}));
    EXPECT_TRUE(d.hasPath());
    EXPECT_NEAR(d.remainingDistance(), distance(flat(foot(d)), {35, 0, 30}), 0.3f);
}

TEST_F(NavAgents, WarpMovesAtOnceAndEndsThePath) {
    NavMeshAgent& a = agent();
    a.setBaseOffset(0.25f);
    ASSERT_TRUE(a.setDestination({35, 0, 35}));
    world.seconds(1);
    ASSERT_TRUE(a.isMoving());
    // The height asked for is 0.8, yet the agent lands at about 0.25: the point is moved onto the
    // mesh and the base offset is added.
    ASSERT_TRUE(a.warp({10, 0.8f, 30}));
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(nav.movingAgentCount(), 0u);
    EXPECT_NEAR(distance(a.transform().position(), {10, 0.25f, 30}), 0, 0.07f) << "snapped onto the mesh";
    const Vec3 there = a.transform().position();
    EXPECT_FALSE(a.warp({10, 0, 90})) << "nowhere near the mesh";
    EXPECT_EQ(a.transform().position(), there);
    world.seconds(0.5f);
    EXPECT_EQ(a.transform().position(), there);
}

TEST_F(NavAgents, StoppedAgentsStandStillKeepTheirPathAndResumeToArrive) {
    struct Case {
        const char* what;
        void (*halt)(NavMeshAgent&);
        void (*go)(NavMeshAgent&);
    };
    // Both ways of halting must act alike: the path stays, but the agent leaves the moving count
    // until it is let go.
    const Case cases[] = {
        {"isStopped", [](NavMeshAgent& a) { a.stop(); }, [](NavMeshAgent& a) { a.resume(); }},
        {"speed 0", [](NavMeshAgent& a) { a.setSpeed(0); }, [](NavMeshAgent& a) { a.setSpeed(3.5f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshAgent& a = agent();
        const Vec3 goal{35, 0, 5};
        ASSERT_TRUE(a.setDestination(goal));
        world.seconds(1);
        const float before = a.remainingDistance();
        // The checks up to the next frame follow directly, so halting has to take effect inside
        // the call.
        c.halt(a);
        EXPECT_EQ(nav.movingAgentCount(), 0u) << "a stopped agent costs the crowd nothing";
        EXPECT_TRUE(a.hasPath());
        EXPECT_EQ(a.velocity(), Vec3{});
        EXPECT_NEAR(a.remainingDistance(), before, 0.01f);
        const Vec3 held = a.transform().position();
        world.seconds(1);
        EXPECT_EQ(a.transform().position(), held);
        c.go(a);
        // Going on puts the path back to pending, and the next frame's navigation step sets the
        // agent moving again.
        EXPECT_TRUE(a.pathPending());
        world.frames(1);
        EXPECT_TRUE(a.isMoving());
        walk(a);
        EXPECT_LT(distance(flat(foot(a)), goal), 0.1f);
        world.engine.destroyImmediate(a.gameObject());
    }
}

TEST_F(NavAgents, NothingMovesAtTimeScaleZeroThoughPlansAreMade) {
    NavMeshAgent& a = agent();
    ASSERT_TRUE(a.setDestination({35, 0, 5}));
    world.seconds(1);
    world.engine.time().timeScale = 0;
    const Vec3 held = a.transform().position();
    world.seconds(1);
    EXPECT_EQ(a.transform().position(), held);
    ASSERT_TRUE(a.setDestination({5, 0, 35}));
    world.frames(1);
    EXPECT_FALSE(a.pathPending());
    // Moving here means being under way on a path, not changing place: the position below stays as
    // held.
    EXPECT_TRUE(a.isMoving());
    world.seconds(1);
    EXPECT_EQ(a.transform().position(), held);
    world.engine.time().timeScale = 1;
    world.seconds(0.5f);
    EXPECT_GT(a.transform().position().z, held.z + 0.5f);
}

TEST_F(NavAgents, DisablingOrDestroyingAnAgentTakesItOutOfTheCrowd) {
    NavMeshAgent& a = agent();
    NavMeshAgent& b = agent({5, 0, 10});
    ASSERT_TRUE(a.setDestination({35, 0, 5}));
    ASSERT_TRUE(b.setDestination({35, 0, 10}));
    world.seconds(0.5f);
    ASSERT_EQ(nav.movingAgentCount(), 2u);
    a.setEnabled(false);
    // No frame has run since the call, so disabling must remove the agent at once; the destroyed
    // one is checked only after half a second.
    EXPECT_EQ(nav.movingAgentCount(), 1u);
    EXPECT_FALSE(a.hasPath());
    const Vec3 held = a.transform().position();
    world.engine.destroy(b.gameObject());
    world.seconds(0.5f);
    EXPECT_EQ(nav.movingAgentCount(), 0u);
    EXPECT_EQ(a.transform().position(), held);
    a.setEnabled(true);
    EXPECT_FALSE(a.hasPath()) << "re-enabled agents wait for a destination";
    EXPECT_TRUE(a.setDestination({35, 0, 5}));
}

TEST_F(NavAgents, MovingTheTransformOfAWalkingAgentReplansFromThere) {
    NavMeshAgent& a = agent();
    ASSERT_TRUE(a.setDestination({35, 0, 35}));
    world.seconds(0.5f);
    a.transform().setPosition({5, 0, 35});
    world.frames(1);
    EXPECT_GT(a.transform().position().z, 34.5f) << "not pulled back to where the crowd had it";
    EXPECT_NEAR(a.remainingDistance(), distance(flat(foot(a)), {35, 0, 35}), 0.3f);
    walk(a);
    EXPECT_LT(distance(flat(foot(a)), {35, 0, 35}), 0.1f);
}

// More agents than the crowd first holds: it grows and moves its agents over mid-walk.
TEST_F(NavAgents, ACrowdOfManyAgentsGrowsAndEveryoneArrives) {
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 70; ++i) {
        NavMeshAgent& a =
            agent({2.f + static_cast<float>(i % 10) * 1.2f, 0, 2.f + static_cast<float>(i / 10) * 1.2f});
        a.setStoppingDistance(2);
        agents.push_back(&a);
    }
    for (size_t i = 0; i < agents.size(); ++i) {
        // Goals stand seven to a row: number 69 is sent to x 36, z 37.2. They lie closer together
        // than the stopping distance of 2, and the final check allows 4.
        ASSERT_TRUE(agents[i]->setDestination(
            {30.f + static_cast<float>(i % 7), 0, 30.f + static_cast<float>(i / 7) * 0.8f}));
        // By now 31 agents have a destination; the other 39 join while these walk.
        if (i == 30) world.frames(10);  // the first ones are on their way when the crowd grows
    }
    world.frames(1);
    EXPECT_EQ(nav.movingAgentCount(), 70u);
    world.seconds(40);
    for (NavMeshAgent* a : agents) {
        EXPECT_FALSE(a->hasPath());
        EXPECT_LT(distance(flat(foot(*a)), flat(a->destination())), 4.f);
    }
    EXPECT_EQ(nav.movingAgentCount(), 0u);
}

TEST_F(NavAgents, ARebuiltMeshSendsWalkingAgentsOnOverTheNewOne) {
    NavMeshAgent& a = agent();
    ASSERT_TRUE(a.setDestination({35, 0, 35}));
    world.seconds(1);
    NavMeshGeometry g = field();
    // The straight way crosses x 25 at z 25, inside the wall, so the new path has to go round its
    // end at z 33, through the strip up to z 40.
    addObstacle(g, 25, 0, 27, 33);  // a new wall across the straight way
    ASSERT_TRUE(nav.build(g));
    // The build itself marks the walk for planning, before a frame runs.
    EXPECT_TRUE(a.pathPending());
    world.frames(1);
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
    walk(a);
    EXPECT_LT(distance(flat(foot(a)), {35, 0, 35}), 0.1f);
    nav.clear();
    EXPECT_FALSE(a.setDestination({5, 0, 5}));
}

// A walk of many hundred polygons: more than a crowd corridor holds, so Detour plans the rest on
// the way.
TEST(NavLongWalk, AWalkLongerThanOneCorridorStillArrives) {
    test::TestWorld world;
    NavigationWorld nav(world.engine);
    NavMeshGeometry g;
    addQuad(g, 0, 0, 300, 10);
    // Small blocks one apart, at z 6 for even numbers and z 3 for odd ones, cut the strip into
    // many polygons while leaving the middle open.
    for (int i = 0; i < 290; ++i) {
        const float x = 4 + static_cast<float>(i), z = i % 2 ? 3.f : 6.f;
        addObstacle(g, x, z, x + 0.4f, z + 0.4f);
    }
    ASSERT_TRUE(nav.build(g));
    GameObject& go = world.make<NavMeshAgent>("Runner");
    go.transform().setPosition({1, 0, 5});
    auto* a = go.getComponent<NavMeshAgent>();
    // At 8 a second the 297 to go take about 37 seconds, well within the 60 simulated below.
    a->setSpeed(8);
    a->setAcceleration(30);
    ASSERT_TRUE(a->setDestination({298, 0, 5}));
    world.frames(1);
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
    EXPECT_GT(a->remainingDistance(), 290);
    world.seconds(60);
    EXPECT_FALSE(a->hasPath());
    EXPECT_LT(distance(test::flat(a->transform().position()), {298, 0, 5}), 0.1f);
}

}  // namespace
}  // namespace pb
