/*
 * Drives a mover along waypoint paths and checks where it stands after a given number of frames,
 * and how often the end is reported. In the fixture each report goes two ways: to a listener that
 * counts in heard, and by name to EndRace on a component that counts in ends. With 60 frames a
 * second, a speed of 5 and a path of 20 m, a run takes 4 seconds, and most waits follow from that.
 */
#include "platform/navigation/path_mover.h"

#include <gtest/gtest.h>

#include "platform/core/type_builder.h"
#include "test_world.h"

namespace pb {
namespace {

// Stands in for the race's RaceController: counts the end-of-path calls it gets.
struct Finisher : Component {
    int ends = 0;
    void EndRace() { ++ends; }
};
// Runs before the tests, so that the name EndRace in the fixture's onPathEnd entry finds the
// method.
const bool kFinisherRegistered = registerComponent<Finisher>(
    "TestPathFinisher", [](TypeBuilder<Finisher>& t) { t.op("EndRace", &Finisher::EndRace); });

// An L-shaped path of 20 m: (0,0,0) -> (10,0,0) -> (10,0,10), made of child waypoints.
class PathMoverTest : public ::testing::Test {
  protected:
    PathMoverTest() {
        GameObject& p = world.make<WaypointPath>("Track");
        // The order of creation is the order along the path.
        for (Vec3 at : {Vec3{0, 0, 0}, Vec3{10, 0, 0}, Vec3{10, 0, 10}})
            world.engine.createObject("WP", &p.transform()).transform().setPosition(at);
        path = p.getComponent<WaypointPath>();
        GameObject& o = world.make<PathMover, Finisher>("Opponent");
        // 5 m from the first point (a 3-4-5 triangle), which is one second of walking for the
        // moveToPath test.
        o.transform().setPosition({3, 0, -4});
        mover = o.getComponent<PathMover>();
        finisher = o.getComponent<Finisher>();
        mover->path = path;
        mover->speed = 5;
        mover->onPathEnd.push_back({&o, "", "EndRace", {}});
        mover->addEndListener([this](PathMover&) { ++heard; });
        world.frames(1);
    }
    Vec3 at() const { return mover->transform().position(); }

    test::TestWorld world;
    WaypointPath* path;
    PathMover* mover;
    Finisher* finisher;
    int heard = 0;
};

TEST_F(PathMoverTest, WalksAtItsSpeedAcrossCornersAndReportsTheEndOnce) {
    mover->startMove();
    EXPECT_EQ(at(), (Vec3{0, 0, 0})) << "starts on the first point";
    world.frames(90);  // 1.5 s: 7.5 m along the first leg
    EXPECT_NEAR(at().x, 7.5f, 1e-3f);
    EXPECT_GT(dot(mover->transform().forward(), Vec3::right()), 0.999f) << "faces the way it goes";
    EXPECT_NEAR(mover->progress(), 7.5f / 20, 1e-3f);
    world.frames(90);  // 3 s: 15 m, 5 m past the corner whatever frame the corner fell in
    EXPECT_NEAR(at().x, 10, 1e-3f);
    EXPECT_NEAR(at().z, 5, 1e-3f);
    EXPECT_GT(dot(mover->transform().forward(), Vec3::forward()), 0.999f);
    EXPECT_EQ(finisher->ends, 0);
    world.frames(59);  // 3.98 s
    EXPECT_FALSE(mover->reachedEnd());
    // 239 frames make 19.92 m and 241 make 20.08; frame 240 lands on 20 m, where rounding could
    // decide either way.
    world.frames(2);
    EXPECT_TRUE(mover->reachedEnd());
    EXPECT_EQ(at(), (Vec3{10, 0, 10})) << "stops exactly on the last point";
    EXPECT_EQ(finisher->ends, 1);
    EXPECT_EQ(heard, 1);
    EXPECT_FLOAT_EQ(mover->progress(), 1);
    world.seconds(2);
    EXPECT_EQ(finisher->ends, 1) << "reported once";
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(at(), (Vec3{10, 0, 10}));
}

TEST_F(PathMoverTest, NothingMovesAtTimeScaleZeroOrWhilePausedOrStopped) {
    mover->startMove();
    world.seconds(1);
    const Vec3 held = at();
    world.engine.time().timeScale = 0;
    world.seconds(1);
    EXPECT_EQ(at(), held);
    world.engine.time().timeScale = 1;
    mover->pause();
    world.seconds(1);
    EXPECT_EQ(at(), held);
    mover->resume();
    world.seconds(1);
    // Still on the first leg, from x = 5 to 10, so the straight distance equals the distance
    // walked; the paused second is not caught up.
    EXPECT_NEAR(distance(at(), held), 5, 0.01f);
    mover->stop();
    world.seconds(5);
    EXPECT_FALSE(mover->isMoving());
    EXPECT_EQ(finisher->ends, 0) << "a stopped mover reports nothing";
}

TEST_F(PathMoverTest, MoveToPathWalksFromWhereItStands) {
    mover->moveToPath = true;
    mover->startMove();
    EXPECT_EQ(at(), (Vec3{3, 0, -4}));
    world.seconds(1);  // 5 m: exactly onto the first point
    EXPECT_NEAR(distance(at(), {0, 0, 0}), 0, 1e-3f);
    // 20.5 m more: the walk to the first point came on top of the path's 20 m.
    world.seconds(4.1f);
    EXPECT_EQ(finisher->ends, 1);
}

TEST_F(PathMoverTest, ALoopReportsEveryLapAndGoesOn) {
    path->loop = true;  // closing leg back to the start: 10 * sqrt(2)
    const float lap = 20 + 10 * std::sqrt(2.f);
    mover->startMove();
    // A lap is 34.14 m, 6.83 s at speed 5; the extra half second puts the mover 2.5 m into its
    // third lap, clear of the boundary.
    world.seconds(lap / 5 * 2 + 0.5f);
    EXPECT_EQ(finisher->ends, 2);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(mover->lapsCompleted(), 2);
    EXPECT_TRUE(mover->isMoving());
}

TEST_F(PathMoverTest, AListenerMayRestartTheMoverFromTheEnd) {
    mover->addEndListener([](PathMover& m) {
        if (m.lapsCompleted() == 1) m.startMove();
    });
    mover->startMove();
    while (heard == 0) world.frames(1);
    EXPECT_TRUE(mover->isMoving()) << "restarted";
    // What was left of the frame's distance when the end was reached is dropped, not spent on the
    // new run.
    EXPECT_EQ(at(), (Vec3{0, 0, 0})) << "the restart's frame moves no further";
    world.seconds(4.1f);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(finisher->ends, 2);
}

TEST(PathMoverPoints, PointsInThePathsSpaceAreUsedWithoutChildren) {
    test::TestWorld world;
    GameObject& p = world.make<WaypointPath>("Track");
    // The offset tells the path's space from the world's: local (0, 0, 4) is (100, 0, 4) in the
    // world.
    p.transform().setPosition({100, 0, 0});
    auto* path = p.getComponent<WaypointPath>();
    path->points = {{0, 0, 0}, {0, 0, 4}};
    PathMover& mover = *world.make<PathMover>("Runner").getComponent<PathMover>();
    mover.path = path;
    mover.speed = 4;
    world.frames(1);
    mover.startMove();
    EXPECT_EQ(mover.transform().position(), (Vec3{100, 0, 0}));
    world.seconds(1.1f);
    EXPECT_TRUE(mover.reachedEnd());
    EXPECT_EQ(mover.transform().position(), (Vec3{100, 0, 4}));
}

}  // namespace
}  // namespace pb
