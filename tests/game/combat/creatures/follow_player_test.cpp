/*
 * Puts a follower creature and its master point into a small physics world and checks how it
 * chases, freezes, settles near the master and finds one for itself. FollowWorld wires the scene
 * with the master already assigned. A test adjusts fields, runs a frame or two so the components
 * start, and then reads the follower's state, the animator's "run" flag and the positions. The
 * global freeze flag is static and outlives a world, so the test that raises it also lowers it.
 */
#include "game/combat/creatures/follow_player.h"

#include <gtest/gtest.h>

#include "game/combat/global_condition_c.h"
#include "game/mechanics/creature_flags.h"
#include "game/quests/game_play.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "test_world.h"

namespace pb::game {
namespace {

// A floor, a master point `away` units ahead of the follower along +z, the follower facing it.
struct FollowWorld : pb::test::TestWorld {
    PhysicsWorld physics{engine};
    GameObject& master = engine.createObject("FollowPoint");
    GameObject& pup = engine.createObject("Pup");
    FollowPlayer* follower = nullptr;
    Animator* flags = nullptr;

    explicit FollowWorld(float away, bool herdable = false, uint64_t seed = 7) : TestWorld(seed) {
        GameObject& floor = engine.createObject("Floor");
        // The box is 1 high and centred at -0.5, which puts its top at height 0, where the
        // follower stands.
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>().size = {200, 1, 200};
        master.transform().setPosition({0, 0, away});
        pup.addComponent<CharacterController>().center = {0, 1, 0};
        flags = &game::test::withFlags(pup);
        follower = &pup.addComponent<FollowPlayer>();
        follower->master = &master;
        follower->useMecanim = true;
        follower->isHerdable = herdable;
    }
    float z() const { return pup.transform().position().z; }
    float gap() const { return distance(pup.transform().position(), master.transform().position()); }
};

TEST(FollowPlayerMoves, RunsFromHalfTheDetectRangeAndWalksCloser) {
    struct Case {
        float away;
        float speed;
    };
    // One distance lies on each side of the limit between running and walking. The "run" flag is
    // up in both cases, so the gait shows only in the measured speed.
    for (const Case& c : {Case{30, 7}, Case{20, 3}}) {
        SCOPED_TRACE(c.away);
        FollowWorld w(c.away);
        w.frames(2);
        ASSERT_EQ(w.follower->followState(), FollowPlayer::AIStatef::FollowMaster);
        EXPECT_TRUE(w.flags->getBool("run"));
        // Measured after the two start-up frames, so the average over the next half second holds
        // steady movement only.
        const float from = w.z();
        w.seconds(0.5f);
        EXPECT_NEAR((w.z() - from) / 0.5f, c.speed, 0.15f);
    }
}

// Its own flag and the global freeze hold it alike.
TEST(FollowPlayerMoves, AFrozenFollowerKeepsStillAndItsStateUntilUnfrozen) {
    for (bool global : {false, true}) {
        SCOPED_TRACE(global ? "freezeAll" : "freeze");
        FollowWorld w(30);
        w.frames(2);
        // Both branches are bool lvalues, so the reference binds to the real flag and the writes
        // below reach either the static or the member.
        bool& frozen = global ? GlobalConditionC::freezeAll : w.follower->freeze;
        frozen = true;
        const Vec3 at = w.pup.transform().position();
        w.master.transform().setPosition({0, 0, 1});  // even a master close by changes nothing
        w.seconds(1);
        EXPECT_EQ(w.pup.transform().position(), at);
        EXPECT_EQ(w.follower->followState(), FollowPlayer::AIStatef::FollowMaster);
        EXPECT_TRUE(w.flags->getBool("run"));
        // The master goes back to 30 before the flag drops, so the follower resumes a long run
        // instead of finding its master beside it.
        w.master.transform().setPosition({0, 0, 30});
        frozen = false;
        w.seconds(0.5f);
        // Half a second at running speed 7 covers about 3.5 units and at walking speed 3 only 1.5,
        // so passing 3 shows that it runs again.
        EXPECT_GT(w.z(), at.z + 3);
    }
}

TEST(FollowPlayerMoves, AHerdableFollowerStopsOneToFiveAwayAndStaysStopped) {
    bool sawFarStop = false;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        FollowWorld w(12, true, seed);
        w.frames(1);
        const float stop = w.follower->masterDistance;
        EXPECT_GE(stop, 1.f);
        EXPECT_LE(stop, 5.f);
        // A stop distance beyond startFollowDistance is the delicate case: the idle follower is
        // then far enough away to start again at once. The frame loop below checks that it doesn't
        // flicker between the two states.
        sawFarStop |= stop > w.follower->startFollowDistance;
        w.seconds(5);
        ASSERT_EQ(w.follower->followState(), FollowPlayer::AIStatef::Idle);
        EXPECT_LE(w.gap(), stop);
        // The follower halts on the first frame inside its stop distance, so the gap may fall
        // short of it by about one frame's movement.
        EXPECT_GT(w.gap(), stop - 0.2f);
        for (int i = 0; i < 30; ++i) {
            w.frames(1);
            ASSERT_EQ(w.follower->followState(), FollowPlayer::AIStatef::Idle) << "frame " << i;
            ASSERT_FALSE(w.flags->getBool("run"));
        }
    }
    EXPECT_TRUE(sawFarStop) << "some seed stops beyond startFollowDistance";
}

TEST(FollowPlayerStart, WithoutAMasterTakesThePlayersFollowPointAndStandsOnIt) {
    FollowWorld w(0);
    // Cleared before the first frame, so the follower starts without a master and has to look for
    // one.
    w.follower->master.reset();
    GameObject& dog = w.engine.createObject("Dog");
    GameObject& point = w.engine.createObject("Behind", &dog.transform());
    point.transform().setPosition({5, 0, -3});
    dog.addComponent<GamePlay>().Master = &point;
    w.frames(1);
    EXPECT_EQ(w.follower->master.get(), &point);
    EXPECT_EQ(w.pup.transform().position(), (Vec3{5, 0, -3}));
    EXPECT_EQ(w.pup.tag(), "Friend");
}

}  // namespace
}  // namespace pb::game
