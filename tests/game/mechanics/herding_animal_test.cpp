/*
 * Exercises HerdingAnimal in a small world with physics and a nav mesh: delivery to a pen, being
 * driven, bolting from a howl, walking to a guarded point, wandering, death and sounds. A typical
 * test lays and bakes the ground, starts a quest with play(), places the player and an animal, and
 * runs a few frames so that the detector finds the player before howl() is used. Outcomes are read
 * from the animal's state and timer, the quest's TargetsAchieved and the log. Tests that depend on
 * chance copy the engine's random state and replay it, so they predict draws instead of fixing
 * them.
 */
#include "game/mechanics/herding_animal.h"

#include <gtest/gtest.h>

#include "creature_flags.h"
#include "herd_world.h"
#include "platform/animation/legacy_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/sdk/minimap_marker.h"
#include "platform/ui/object_switch.h"

namespace pb::game {
namespace {

using test::HerdWorld;

// The player stands at the origin; `frames` frames of howling.
void howl(HerdWorld& w, int frames) {
    // The flag is up for exactly `frames` frames and no frame runs after it is lowered, so a
    // caller can count the howl frames an animal has lived through.
    w.attack->isHowling = true;
    w.frames(frames);
    w.attack->isHowling = false;
}

float along(const HerdingAnimal& a) {
    return a.transform().position().x;
}

// Replays `n` candidate draws from `state`: the random state a search of n candidates leaves.
Random afterDraws(HerdWorld& w, HerdingAnimal& a, const Random& state, int n) {
    // The engine's own state is put back at the end, so a replay leaves the running scene's stream
    // untouched. Drawing through the animal itself spares the test from knowing how many random
    // values one candidate takes.
    const Random kept = w.engine.random();
    w.engine.random() = state;
    for (int i = 0; i < n; ++i) a.RandomNavmeshLocation();
    Random out = w.engine.random();
    w.engine.random() = kept;
    return out;
}

// Both states are taken by value, so comparing two draws from each advances copies and not the
// engine.
bool sameStream(Random a, Random b) {
    return a.next() == b.next() && a.next() == b.next();
}

TEST(HerdingDelivery, StopsOnTheFirstFrameBelowThatFramesDrawFromTwoToSix) {
    struct Case {
        float distance;
        LevelType kind;
        bool stops;
    };
    // 5.5 stops only on a draw of 6, 6.0 never: the draw includes 6 and the test is "below".
    const Case cases[] = {{1.5f, LevelType::Herding, true},
                          {4.5f, LevelType::Herding, true},
                          {5.5f, LevelType::Herding, true},
                          {6.0f, LevelType::Herding, false},
                          {3.5f, LevelType::Scare, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance);
        HerdWorld w;
        w.field();
        w.bake();
        QuestManager& qm = w.play(0, c.kind);
        GameObject& pen = w.point("Pen", {0, 0, 3});
        // What the scene binds to the delivery (a guide's end): here, hiding a flag.
        GameObject& flag = w.point("Flag", {});
        flag.addComponent<ObjectSwitch>();
        // Pen and animal share z = 3, so the distance between them is exactly the case's x value.
        HerdingAnimal& a = w.animal({c.distance, 0, 3}, [&](HerdingAnimal& h) {
            h.TargetPoint = &pen;
            h.runSpeed = 0;  // stands where it is, so only the draw decides
            h.StayIdle = true;
            h.onHerded = {ButtonCall{&flag, "", "SetActive", Value{false}}};
        });
        w.frames(3);
        ASSERT_TRUE(a.isEnemyDetected);
        a.RunTowardsTarget();
        int frames = 0;
        // A distance of 5.5 needs a draw of 6, one chance in five per frame, so 400 frames make a
        // miss practically impossible. At 6.0 the loop runs its full length without a stop.
        for (; frames < 400 && !a.FreezeAll; ++frames) {
            // A copy, so looking ahead does not use up the draw. The prediction holds as long as
            // the delivery draw is the first one taken from the engine's stream in the frame. At
            // 4.5 a draw of 4 lets the animal go on and a draw of 5 stops it.
            Random probe = w.engine.random();
            const int draw = probe.range(2, 7);
            w.frames(1);
            ASSERT_EQ(a.FreezeAll, c.distance < static_cast<float>(draw)) << "frame " << frames;
        }
        EXPECT_EQ(a.FreezeAll, c.stops);
        EXPECT_EQ(flag.activeSelf(), !c.stops) << "the delivery runs the bound calls";
        if (!c.stops) continue;
        EXPECT_FALSE(a.isFollowing);
        EXPECT_TRUE(a.agent->isStopped());
        EXPECT_EQ(a.agent->speed(), 0);
        // The pen delivery stops the animal in both kinds of quest but counts as a target only in
        // a herding quest.
        const int counted = c.kind == LevelType::Herding ? 1 : 0;
        EXPECT_EQ(qm.TargetsAchieved, counted);
        // A delivered animal is finished: more howls and detections count nothing more.
        flag.setActive(true);
        // The flag was shown again just before, so a second run of the bound call would hide it
        // and be noticed.
        howl(w, 20);
        a.PassTransform(w.player);
        w.frames(5);
        EXPECT_EQ(qm.TargetsAchieved, counted) << "a herded animal counts once";
        EXPECT_TRUE(flag.activeSelf()) << "and reports its delivery once";
    }
}

TEST(HerdingDrive, LeavingTheDetectorStopsADrivenAnimalAndALaterHowlStartsItAgain) {
    HerdWorld w;
    w.field();
    w.bake();
    w.play(0, LevelType::Herding);
    w.movePlayer({0, 0, 0});
    GameObject& pen = w.point("Pen", {40, 0, 5});
    HerdingAnimal& a = w.animal({0, 0, 5}, [&](HerdingAnimal& h) { h.TargetPoint = &pen; });
    w.frames(3);
    ASSERT_TRUE(a.isEnemyDetected);
    w.seconds(1);
    EXPECT_NEAR(along(a), 0, 0.01f) << "no howl, no drive";

    howl(w, 5);
    EXPECT_TRUE(a.isFollowing);
    w.seconds(1);
    EXPECT_GT(along(a), 1.f);

    // 45 m from the animal's lane, far outside the detect range of 10, so the detector reports the
    // player as gone.
    w.movePlayer({0, 0, -40});
    w.frames(3);
    EXPECT_FALSE(a.isFollowing);
    EXPECT_FALSE(a.isEnemyDetected);
    EXPECT_EQ(a.state, 0);
    EXPECT_TRUE(w.log().contains("On Exit"));
    const float stoppedAt = along(a);
    w.seconds(1);
    EXPECT_NEAR(along(a), stoppedAt, 0.05f) << "idle where it stands";

    // Two metres behind the animal, well within range again. Detection needs a few frames before
    // the howl, because a howl drives an animal that has already noticed the player.
    w.movePlayer(a.transform().position() + Vec3{-2, 0, 0});
    w.frames(3);
    howl(w, 5);
    EXPECT_TRUE(a.isFollowing);
    w.seconds(1);
    EXPECT_GT(along(a), stoppedAt + 1.f);
}

TEST(HerdingDrive, ADrivenAnimalKeepsRunningAfterTheHowlEvenWithItsIdleTimerSpent) {
    HerdWorld w;
    w.field();
    w.bake();
    w.play(0, LevelType::Herding);
    w.movePlayer({0, 0, 0});
    GameObject& pen = w.point("Pen", {40, 0, 5});
    HerdingAnimal& a = w.animal({0, 0, 5}, [&](HerdingAnimal& h) {
        h.TargetPoint = &pen;
        h.UseMecanim = true;
        h.idleTime = 0.1f;
    });
    // Added before the first frame, so the animal's start-up can find the animator.
    Animator& flags = test::withFlags(a.gameObject());
    w.seconds(0.5f);
    ASSERT_LE(a.c_time, 0) << "idle period over; without moveFreely it stays idle";
    howl(w, 5);
    w.seconds(1);
    EXPECT_TRUE(a.isFollowing);
    EXPECT_TRUE(flags.getBool("run")) << "the state timer leaves a driven animal alone";
    EXPECT_FALSE(flags.getBool("walk"));
}

TEST(HerdingScare, ACloseHowlWithoutTargetPointBoltsOnceCountsOnceAndRemovesTheAnimal) {
    struct Case {
        float distance;
        bool bolts;
    };
    for (const Case& c : {Case{4, true}, Case{6, false}}) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance);
        HerdWorld w;
        w.field();
        w.bake();
        QuestManager& qm = w.play(0, LevelType::Scare, 5);
        w.movePlayer({0, 0, 0});
        HerdingAnimal& a = w.animal({c.distance, 0, 0});
        // The reference turns false once the object is destroyed. After the last wait `a` must not
        // be used, since it would refer to a removed component.
        Ref<GameObject> sheep = &a.gameObject();
        w.frames(3);
        ASSERT_TRUE(a.isEnemyDetected);
        howl(w, 10);
        // Both distances lie within the detect range of 10, so what separates the cases is how
        // close the howl is, not whether the player was noticed.
        EXPECT_EQ(a.RunningAway, c.bolts);
        EXPECT_EQ(qm.TargetsAchieved, c.bolts ? 1 : 0);
        if (!c.bolts) continue;
        EXPECT_EQ(a.state, 1);
        // The timer is set in the first of ten howl frames and runs down in the other nine, hence
        // nine frames less than RunAwayTime.
        EXPECT_NEAR(a.c_time, a.RunAwayTime - 9 * test::HerdWorld::kFrame, 1e-3f)
            << "set in the first howl frame";

        w.seconds(0.3f);
        // Only 1 m away, closer than the 4 m that set off the first bolt, so distance cannot be
        // what prevents another.
        w.movePlayer(a.transform().position() + Vec3{1, 0, 0});
        w.frames(3);
        howl(w, 10);
        EXPECT_EQ(qm.TargetsAchieved, 1) << "no second bolt from a close howl";

        // Since the bolt 0.3 s, 22 single frames and these 22 s have passed, which is still short
        // of 24 s; two more seconds go beyond it.
        w.seconds(22.f);
        EXPECT_TRUE(sheep);
        w.seconds(2.f);
        EXPECT_FALSE(sheep) << "removed 24 seconds after the bolt";
    }
}

TEST(HerdingGuardedPoint, FailsOnlyQuestElevenAndOnlyWhileUndecided) {
    struct Case {
        int quest;
        bool completed;
        bool failed;
        bool fails;
    };
    const Case cases[] = {{11, false, false, true},
                          {10, false, false, false},
                          {11, true, false, false},
                          {11, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quest " << c.quest << " completed " << c.completed);
        HerdWorld w;
        w.field();
        w.bake();
        QuestManager& qm = w.play(c.quest, LevelType::Fight);
        // Out of the animal's detect range, so it reacts to its target point alone.
        w.movePlayer({0, 0, -40});
        qm.isCompleted = c.completed;
        qm.Failed = c.failed;
        GameObject& point = w.point("Guarded", {0, 0, 0});
        HerdingAnimal& a = w.animal({12, 0, 0}, [&](HerdingAnimal& h) {
            h.TargetPoint = &point;
            h.MoveToTarget = true;
            h.walkSpeed = 4;
        });
        w.frames(3);
        EXPECT_EQ(a.state, 1) << "walks to the point by itself";
        // At a speed of 4 the animal covers about 4 of its 12 m in the first second, so the quest
        // cannot have failed yet. Two seconds more are enough to bring it within stopping
        // distance.
        w.seconds(1);
        EXPECT_FALSE(w.shown("FailurePanel")) << "still on its way";
        w.seconds(2);
        EXPECT_LE(along(a), 5.f);
        EXPECT_EQ(a.state, 0) << "stops at the point";
        EXPECT_EQ(w.shown("FailurePanel"), c.fails);
        EXPECT_FALSE(w.shown("RevivePanel")) << "no revive offer";
    }
}

TEST(HerdingGuardedPoint, EveryHowlFrameInQuestElevenBoltsButTheAnimalCountsOnce) {
    HerdWorld w;
    w.field();
    w.bake();
    QuestManager& qm = w.play(11, LevelType::Scare, 10);
    w.movePlayer({0, 0, 0});
    GameObject& point = w.point("Guarded", {40, 0, 0});
    // 4 m from the player, close enough to bolt. With a target point an animal would normally
    // follow on a howl, so isFollowing below tells the two reactions apart.
    HerdingAnimal& a = w.animal({0, 0, 4}, [&](HerdingAnimal& h) {
        h.TargetPoint = &point;
        h.MoveToTarget = true;
    });
    w.frames(3);
    howl(w, 3);
    EXPECT_TRUE(a.RunningAway);
    EXPECT_FALSE(a.isFollowing) << "bolts instead of following";
    EXPECT_EQ(qm.TargetsAchieved, 1) << "one fox scared off, not one per frame of the howl";
    howl(w, 3);
    EXPECT_EQ(qm.TargetsAchieved, 1) << "a second howl sends it off again and counts nothing";
}

// A field with a pillar standing on it: its top (area 2, out of the search's area mask) is not
// connected to the field, so from the top every search candidate has a partial path.
class HerdingSearch : public ::testing::Test {
  protected:
    HerdingSearch() {
        w.field();
        // The box is 3 high with its top at 3, so it stands on the field and covers x and z from
        // 27 to 33. The search tests place their animal in the middle of that top.
        w.ground({30, 0, 30}, {6, 3, 6}, 3, 2);
        w.bake();
        qm = &w.play(0, LevelType::Scare, 5);
        // More than 50 m from the origin and farther still from the pillar, so no detection
        // interferes with the state or the random draws.
        w.movePlayer({-40, 0, -40});
    }
    HerdingAnimal& onPillar() {
        HerdingAnimal& a = w.animal({30, 3, 30}, [](HerdingAnimal& h) { h.moveFreely = true; });
        w.frames(1);
        return a;
    }
    HerdWorld w;
    QuestManager* qm = nullptr;
};

TEST_F(HerdingSearch, OnlyAPartialPathRefusesACandidate) {
    HerdingAnimal& a = onPillar();
    struct Case {
        const char* where;
        Vec3 point;
        bool reachable;
    };
    // The last case is the surprising one: a point off the mesh has no partial path, so it passes
    // as reachable. Code that relies on this answer must not take it as proof that a path exists.
    const Case cases[] = {{"on the field, cut off", {0, 0, 0}, false},
                          {"on the pillar", {31, 3, 31}, true},
                          {"off the mesh", {400, 0, 400}, true}};
    for (const Case& c : cases) EXPECT_EQ(a.IsDestinationReachable(c.point), c.reachable) << c.where;
}

TEST_F(HerdingSearch, FirstReachableCandidateIsTakenAtOnce) {
    HerdingAnimal& a = w.animal({0, 0, 0}, [](HerdingAnimal& h) { h.moveFreely = true; });
    w.frames(1);
    const Random before = w.engine.random();
    a.StartWalkingFreely();
    EXPECT_TRUE(sameStream(w.engine.random(), afterDraws(w, a, before, 1))) << "one candidate drawn";
    const Random after = w.engine.random();
    // Rewinds to the state before the walk and draws once more to see which point came first. It
    // must equal destPos, and the later state is then put back so the scene continues undisturbed.
    w.engine.random() = before;
    EXPECT_EQ(a.RandomNavmeshLocation(), a.destPos);
    w.engine.random() = after;
    EXPECT_EQ(a.state, 1);
    EXPECT_FLOAT_EQ(a.c_time, a.walkTime);
    EXPECT_FALSE(a.destFound) << "cleared once the walk is under way";
}

TEST_F(HerdingSearch, WanderingGivesUpAfterElevenCandidatesAndIdles) {
    HerdingAnimal& a = onPillar();
    const Random before = w.engine.random();
    a.StartWalkingFreely();
    // The stream must have moved on by exactly kSearchCandidates draws; one candidate more or less
    // would leave a different state.
    EXPECT_TRUE(sameStream(w.engine.random(), afterDraws(w, a, before, HerdingAnimal::kSearchCandidates)));
    EXPECT_EQ(w.logged("walk Dest Not Found = Sheep"), 1);
    EXPECT_EQ(a.state, 0);
    EXPECT_FLOAT_EQ(a.c_time, a.idleTime);
}

TEST_F(HerdingSearch, BoltDrawsAtMostThirtyCandidatesAFrameAndGoesOnInTheNextFrames) {
    HerdingAnimal& a = onPillar();
    const Random before = w.engine.random();
    a.RunAway();
    EXPECT_TRUE(
        sameStream(w.engine.random(), afterDraws(w, a, before, HerdingAnimal::kBoltCandidatesPerFrame)));
    EXPECT_TRUE(a.boltPending());
    EXPECT_FALSE(a.RunningAway);
    // One line is logged for 11 refused candidates, so 30 draws give 30 / 11 = 2 lines and leave 8
    // refusals over.
    EXPECT_EQ(w.logged("run Dest Not Found"), HerdingAnimal::kBoltCandidatesPerFrame / 11);
    a.RunAway();
    EXPECT_TRUE(
        sameStream(w.engine.random(), afterDraws(w, a, before, HerdingAnimal::kBoltCandidatesPerFrame)))
        << "a second call in the same frame draws nothing more";

    w.frames(1);
    // The count of refusals carries over between frames: 60 / 11 gives 5 lines, whereas a count
    // restarted in each frame would give 2 + 2 = 4. The multiplication therefore has to come
    // before the division.
    EXPECT_EQ(w.logged("run Dest Not Found"), 2 * HerdingAnimal::kBoltCandidatesPerFrame / 11);
    EXPECT_TRUE(a.boltPending());

    // Moves the animal down to the field, where candidates have complete paths. RunAway() is not
    // called again, so the bolt that follows must be the pending one.
    ASSERT_TRUE(a.agent->warp({0, 0, 0}));
    w.frames(1);
    EXPECT_FALSE(a.boltPending());
    EXPECT_TRUE(a.RunningAway);
    EXPECT_EQ(a.state, 1);
    EXPECT_EQ(qm->TargetsAchieved, 1) << "the calls joined in one bolt count once";
    w.seconds(1);
    EXPECT_GT(distance(a.transform().position(), Vec3{0, 0, 0}), 0.5f);
}

TEST(HerdingCheckPoint, ABoltBeforeStartFindsItsOwnPartsAndStartSendsItIdle) {
    HerdWorld w;
    w.field();
    w.bake();
    QuestManager& qm = w.play(0, LevelType::Scare, 5);
    w.movePlayer({-40, 0, -40});
    HerdingAnimal& a = w.animal({0, 0, 0}, [](HerdingAnimal& h) { h.RunAnimation = "Run"; });
    auto& clips = a.gameObject().addComponent<LegacyAnimation>();
    clips.clips = {{"Idle", 1, true}, {"Run", 1, true}};
    // Disabled before its first frame, so start-up has not run and the agent and animation
    // references have not been filled in by it.
    a.setEnabled(false);
    w.frames(1);

    // What the check point does: enable and bolt at once, before the component has started.
    a.setEnabled(true);
    a.RunAway();
    EXPECT_TRUE(a.agent);
    EXPECT_EQ(a.legecyAnim.get(), &clips);
    EXPECT_EQ(qm.TargetsAchieved, 1);
    // Start-up runs in this frame, after the bolt. It resets the state and stops the agent but
    // leaves RunningAway set, so state 0 alone does not mean that the animal never bolted.
    w.frames(1);
    EXPECT_EQ(a.state, 0) << "start-up, which follows the bolt, sends the animal idle";
    EXPECT_TRUE(a.agent->isStopped());
    EXPECT_TRUE(a.RunningAway);
    EXPECT_EQ(qm.TargetsAchieved, 1) << "the scare still counts";
}

TEST(HerdingDeath, KillActsOnceHidesTheMarkerAndRemovesTheAnimal) {
    HerdWorld w;
    w.field();
    w.bake();
    w.play(0, LevelType::Fight);
    HerdingAnimal& a = w.animal({0, 0, 0});
    auto& marker = w.engine.createObject("Marker", &a.transform()).addComponent<MinimapMarker>();
    Ref<GameObject> sheep = &a.gameObject();
    w.frames(1);
    a.Kill_Enemy();
    a.Kill_Enemy();
    EXPECT_EQ(w.logged("Enemy Dead"), 1);
    EXPECT_TRUE(a.FreezeAll);
    EXPECT_FALSE(marker.shown());
    a.HurtEnemy();
    EXPECT_EQ(w.logged("Enemy Hurt"), 0) << "the dead feel nothing";
    // 4.9 s and then 0.2 s place the removal at about five seconds after the first kill; the
    // second call must not bring a removal of its own.
    w.seconds(4.9f);
    EXPECT_TRUE(sheep);
    w.seconds(0.2f);
    EXPECT_FALSE(sheep);
}

// Every moment the animal has a clip for sounds through its own source: idle at start-up, a
// running sound restarted on each howl frame, idle again on delivery once the run has gone
// quiet, then the hurt and the death cries (each restarting the source).
TEST(HerdingSounds, EachMomentPlaysItsClipThroughTheAnimalsSource) {
    HerdWorld w;
    w.field();
    w.bake();
    w.play(0, LevelType::Herding);
    w.movePlayer({0, 0, 0});
    GameObject& pen = w.point("Pen", {14, 0, 0});
    AudioSource* source = nullptr;
    HerdingAnimal& a = w.animal({2, 0, 0}, [&](HerdingAnimal& h) {
        source = &h.gameObject().addComponent<AudioSource>();
        // The drive covers at least 6 m at a speed of 6, about a second, so a clip of 0.1 s has
        // long ended by the delivery and leaves the source free for the idle sound.
        source->clipLength = 0.1f;
        h.TargetPoint = &pen;
        // The pen is 14 m from the player, so the default range of 10 could lose the animal on the
        // way and stop the drive.
        h.DetectRange = 30;
        h.StayIdle = true;
        h.idleSound = "baa";
        h.RunningSounds = {"trot", "gallop"};
        h.HurtSound = "ouch";
        h.DeathSoundClip = "last baa";
    });
    w.frames(3);
    EXPECT_EQ(source->lastPlayed(), "baa") << "going idle at start-up";
    EXPECT_EQ(source->playCount(), 1);

    howl(w, 4);
    EXPECT_TRUE(source->lastPlayed() == "trot" || source->lastPlayed() == "gallop") << source->lastPlayed();
    // One idle sound at start-up and one start in each of the four howl frames make 5.
    EXPECT_EQ(source->playCount(), 5) << "each howl frame restarts a running sound";
    for (int i = 0; i < 600 && !a.FreezeAll; ++i) w.frames(1);
    ASSERT_TRUE(a.FreezeAll);
    EXPECT_EQ(source->lastPlayed(), "baa") << "delivered";

    HerdingAnimal& b = w.animal({-20, 0, 0}, [&](HerdingAnimal& h) {
        // `source` now points at the second animal's audio source, so the play counts below begin
        // at zero.
        source = &h.gameObject().addComponent<AudioSource>();
        h.StayIdle = true;
        h.HurtSound = "ouch";
        h.DeathSoundClip = "last baa";
    });
    w.frames(1);
    b.HurtEnemy();
    EXPECT_EQ(source->lastPlayed(), "ouch");
    EXPECT_TRUE(source->isPlaying());
    b.Kill_Enemy();
    b.Kill_Enemy();
    EXPECT_EQ(source->lastPlayed(), "last baa") << "the death cry cuts the hurt one";
    EXPECT_EQ(source->playCount(), 2) << "no idle sound without a clip; one death";
}

}  // namespace
}  // namespace pb::game
