/*
 * Drives patrolling animals through wandering, bolting from the player, running home to a pen,
 * scare counting, obstacles, being eaten, sounds and the global freeze. PatrolScene builds the
 * level and offers two kinds of animal: one walking on a character controller and a herdable one
 * carried by a nav-mesh agent. A test places the player, runs a few frames so that the detector's
 * trigger can report, often howls, and then reads the animal's fields and the quest's
 * TargetsAchieved. Fields set before the first frame count as the designer's values, which the
 * animal returns to after a run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/combat/creatures/my_patrolling_ai_script.h"
#include "game/combat/creatures/player_detector.h"
#include "game/combat/global_condition_c.h"
#include "game/mechanics/creature_flags.h"
#include "game/mechanics/herd_world.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace pb::game {
namespace {

using test::HerdWorld;

// Quest 0 of `kind` on flat ground (nav mesh and a floor to stand on); the player at the origin.
class PatrolScene {
  public:
    // The player ends up at the origin, within range of an animal placed nearby. Tests that want
    // an undisturbed animal first move the player to z -40.
    explicit PatrolScene(LevelType kind, int targets = 3) {
        w.field();
        w.bake();
        GameObject& floor = w.engine.createObject("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>().size = {100, 1, 100};
        qm = &w.play(0, kind, targets);
        w.movePlayer({0, 0, 0});
    }
    // A walking animal with a character controller and a detector of range 10.
    MyPatrollingAIScript& animal(Vec3 at, const std::function<void(MyPatrollingAIScript&)>& tweak = {}) {
        GameObject& go = w.engine.createObject("Rabbit");
        go.transform().setPosition(at);
        go.addComponent<CharacterController>().center = {0, 1, 0};
        auto& ai = go.addComponent<MyPatrollingAIScript>();
        ai.DetectRange = 10;
        GameObject& detector = w.engine.createObject("Detector", &go.transform());
        // No radius is given here, because the detector sizes its sphere from the DetectRange of
        // the animal it serves.
        detector.addComponent<SphereCollider>().isTrigger = true;
        detector.addComponent<PlayerDetector>().AI = &ai;
        // Runs before any frame, so the changes are in place when the animal starts and are taken
        // as its original values.
        if (tweak) tweak(ai);
        return ai;
    }
    // A herdable animal carried by a nav-mesh agent (its kinematic body stays put for it).
    MyPatrollingAIScript& herdable(Vec3 at, GameObject* target, bool mecanim = false) {
        GameObject& go = w.engine.createObject("Goat");
        go.transform().setPosition(at);
        go.addComponent<Rigidbody>().isKinematic = true;
        // The agent starts switched off and carries the animal only during a run. The tests read
        // its enabled flag to see that a frozen animal has let go of it.
        go.addComponent<NavMeshAgent>().setEnabled(false);
        if (mecanim) test::withFlags(go);
        auto& ai = go.addComponent<MyPatrollingAIScript>();
        ai.DetectRange = 10;
        ai.IsHerdable = true;
        ai.UseNavmash = true;
        ai.isMecanim = mecanim;
        ai.TargetPoint = target;
        ai.idleDuration = 100;  // stands still unless the player moves it
        GameObject& detector = w.engine.createObject("Detector", &go.transform());
        detector.addComponent<SphereCollider>().isTrigger = true;
        detector.addComponent<PlayerDetector>().AI = &ai;
        return ai;
    }
    // Holds the howl for whole frames, since the animals react to it while frames run, and lowers
    // it afterwards so that later steps run in silence.
    void howl(int frames) {
        w.attack->isHowling = true;
        w.frames(frames);
        w.attack->isHowling = false;
    }
    HerdWorld w;
    QuestManager* qm = nullptr;
};

TEST(PatrolAnimals, StandsTurnsWalksAtWalkSpeedAndStandsAgain) {
    PatrolScene s(LevelType::Fight);
    HerdWorld& w = s.w;
    w.movePlayer({0, 0, -40});
    MyPatrollingAIScript& ai = s.animal({0, 0, 0});
    // Checks at 1.9 s and 2.1 s bracket a two-second stand.
    w.seconds(1.9f);
    EXPECT_EQ(ai.state, 0);
    EXPECT_NEAR(ai.transform().position().x, 0, 1e-3f);
    w.seconds(0.2f);
    ASSERT_EQ(ai.state, 1) << "a random heading after idleDuration";
    const Vec3 from = ai.transform().position();
    const Vec3 forward = ai.transform().forward();
    w.seconds(1);
    const Vec3 walked = ai.transform().position() - from;
    // The heading is random, so the displacement is projected on the animal's forward direction.
    // Over one second that length equals the speed.
    EXPECT_NEAR(dot(walked, forward), ai.WalkSpeed, 0.2f);
    // This brings the total to 5.2 s, just past two seconds of standing and three of walking.
    w.seconds(2.1f);
    EXPECT_EQ(ai.state, 0) << "stands after moveDuration";
}

TEST(PatrolAnimals, ARunningAnimalWhosePlayerLeavesReturnsToTheDesignersDurations) {
    PatrolScene s(LevelType::Fight);
    HerdWorld& w = s.w;
    w.movePlayer({0, 0, -40});
    MyPatrollingAIScript& ai = s.animal({0, 0, 0}, [](MyPatrollingAIScript& a) {
        // Both values differ from the ones used in a run, so finding 3 and 5 again at the end
        // proves a restore and not a leftover.
        a.idleDuration = 3;
        a.moveDuration = 5;
    });
    w.frames(3);
    w.movePlayer({0, 0, -3});
    w.frames(3);
    ASSERT_TRUE(ai.inChase) << "a non-herdable animal bolts when the player comes near";
    EXPECT_FLOAT_EQ(ai.speed, ai.RunSpeed);
    EXPECT_FLOAT_EQ(ai.idleDuration, 0.1f);
    EXPECT_FLOAT_EQ(ai.moveDuration, ai.RunDuration);
    // Asking again during a run stretches moveDuration to 50. The restore further down must still
    // give 5, so the stretched value must not be remembered as the original.
    ai.RunAway();  // a bolt asked of a running animal
    EXPECT_FLOAT_EQ(ai.moveDuration, 50);

    w.movePlayer({0, 0, -60});
    w.frames(3);
    EXPECT_FALSE(ai.inChase);
    EXPECT_FLOAT_EQ(ai.speed, ai.WalkSpeed);
    EXPECT_FLOAT_EQ(ai.idleDuration, 3);
    EXPECT_FLOAT_EQ(ai.moveDuration, 5);
}

TEST(PatrolAnimals, AHerdableAnimalWithATargetIgnoresThePlayerUntilAHowlWithinItsDetector) {
    PatrolScene s(LevelType::Herding);
    HerdWorld& w = s.w;
    // From (0, 0, 4) the pen lies almost along +x: the unit direction has an x of about 0.99,
    // which the facing check below compares with 0.9.
    GameObject& pen = w.point("Pen", {30, 0, 0});
    MyPatrollingAIScript& ai = s.herdable({0, 0, 4}, &pen);
    w.frames(3);
    // The player is 4 units away with a range of 10, so the animal knows of the player and still
    // holds its ground.
    ASSERT_TRUE(ai.isEnemyDetected);
    w.seconds(1);
    EXPECT_FALSE(ai.inChase) << "a player who does not howl changes nothing";

    w.movePlayer({0, 0, -40});
    w.frames(3);
    EXPECT_FALSE(ai.isEnemyDetected);
    s.howl(5);
    EXPECT_FALSE(ai.inChase) << "a howl from outside the detector is not heard";

    w.movePlayer({0, 0, 0});
    w.frames(3);
    s.howl(5);
    ASSERT_TRUE(ai.inChase);
    EXPECT_FLOAT_EQ(ai.speed, ai.RunSpeed);
    EXPECT_GT(dot(ai.transform().forward(), Vec3{1, 0, 0}), 0.9f) << "faces its target point";
    w.seconds(1);
    EXPECT_GT(ai.transform().position().x, 2.f) << "the agent carries it towards the point";
}

TEST(PatrolAnimals, HerdedHomeCountsOnceInAHerdingQuestAndStopsTheAgent) {
    // Both kinds of quest freeze the animal at home, but only the herding quest credits it.
    for (LevelType kind : {LevelType::Herding, LevelType::Scare}) {
        SCOPED_TRACE(static_cast<int>(kind));
        PatrolScene s(kind);
        HerdWorld& w = s.w;
        GameObject& pen = w.point("Pen", {12, 0, 4});
        MyPatrollingAIScript& ai = s.herdable({0, 0, 4}, &pen, true);
        ai.DetectRange = 30;  // the player stays in range: only the freeze may stop the agent
        Animator* flags = ai.gameObject().getComponent<Animator>();
        w.frames(3);
        s.howl(5);
        ASSERT_TRUE(ai.inChase);
        EXPECT_TRUE(flags->getBool("run"));
        w.seconds(4);
        EXPECT_TRUE(ai.freeze) << "herded home";
        EXPECT_TRUE(w.log().contains("Herded : Goat"));
        EXPECT_EQ(s.qm->TargetsAchieved, kind == LevelType::Herding ? 1 : 0);
        EXPECT_FALSE(ai.agent->enabled()) << "a frozen animal's agent stops, animator or not";
        const Vec3 at = ai.transform().position();
        // A second howl at a frozen animal must neither move it nor count it again.
        s.howl(5);
        w.seconds(1);
        EXPECT_EQ(ai.transform().position(), at);
        EXPECT_EQ(s.qm->TargetsAchieved, kind == LevelType::Herding ? 1 : 0);
    }
}

TEST(PatrolAnimals, HerdedHomeIsADrawFromTwoToSixEveryFrame) {
    // 5.5 is home only on a draw of 6, 6.0 never is.
    for (float d : {5.5f, 6.0f}) {
        SCOPED_TRACE(d);
        PatrolScene s(LevelType::Herding);
        HerdWorld& w = s.w;
        GameObject& pen = w.point("Pen", {d, 0, 4});
        MyPatrollingAIScript& ai = s.herdable({0, 0, 4}, &pen);
        ai.RunSpeed = 0;  // the agent holds it where it is, so only the draw decides
        w.frames(3);
        s.howl(1);
        ASSERT_TRUE(ai.inChase);
        for (int frame = 0; frame < 300 && !ai.freeze; ++frame) {
            // The generator is copied, so drawing from the copy leaves the engine's own sequence
            // untouched and foretells the number the animal draws in the coming frame. This holds
            // only while the animal's draw is the first of that frame; another random call before
            // it would break the prediction.
            Random probe = w.engine.random();
            const int draw = probe.range(2, 7);
            w.frames(1);
            // With the pen at 5.5 a draw of 5 leaves the animal running and a draw of 6 freezes
            // it. With the pen at 6.0 even the highest draw is not greater than the distance.
            ASSERT_EQ(ai.freeze, d < static_cast<float>(draw)) << "frame " << frame;
        }
        // Over 300 frames a draw of 6, one chance in five each time, is practically certain to
        // turn up, so 5.5 ends frozen and 6.0 does not.
        EXPECT_EQ(ai.freeze, d < 6);
    }
}

TEST(PatrolAnimals, AScareTargetCountsOnceWhenACloseHowlMakesItBolt) {
    struct Case {
        float distance;
        int counted;
    };
    // Both distances are inside the detector's range of 10, so what separates them is the shorter
    // reach of a scaring howl.
    for (const Case& c : {Case{4, 1}, Case{6, 0}}) {
        SCOPED_TRACE(c.distance);
        PatrolScene s(LevelType::Scare);
        HerdWorld& w = s.w;
        MyPatrollingAIScript& ai = s.herdable({0, 0, c.distance}, nullptr);
        w.frames(3);
        s.howl(10);
        EXPECT_EQ(ai.inChase, c.counted == 1);
        EXPECT_EQ(s.qm->TargetsAchieved, c.counted);
        if (!c.counted) continue;
        // The player goes away and comes back: a scare target that has bolted counts no more.
        w.movePlayer({0, 0, -40});
        w.frames(3);
        EXPECT_FALSE(ai.inChase);
        // The animal has run some way by now, so the player is placed relative to where it stands,
        // 2 units off and well within reach of the howl.
        w.movePlayer(ai.transform().position() + Vec3{0, 0, -2});
        w.frames(3);
        s.howl(10);
        EXPECT_TRUE(ai.inChase);
        EXPECT_EQ(s.qm->TargetsAchieved, 1);
    }
}

TEST(PatrolAnimals, AScareTargetThatCannotRunCountsOnceWhenHowledAtClose) {
    PatrolScene s(LevelType::Scare);
    HerdWorld& w = s.w;
    MyPatrollingAIScript& ai = s.herdable({0, 0, 3}, nullptr);
    // Scaring is credited without a run here, so the count must not depend on inChase.
    ai.CantRun = true;
    w.frames(3);
    s.howl(10);
    EXPECT_FALSE(ai.inChase) << "it cannot run";
    EXPECT_EQ(s.qm->TargetsAchieved, 1);
    s.howl(10);
    EXPECT_EQ(s.qm->TargetsAchieved, 1) << "counted once";
}

TEST(PatrolAnimals, ObstacleNamesTurnTheAnimalAwayAndBeingEatenStopsItForGood) {
    PatrolScene s(LevelType::Herding);
    HerdWorld& w = s.w;
    GameObject& pen = w.point("Pen", {0, 0, 40});
    MyPatrollingAIScript& ai = s.herdable({0, 0, 4}, &pen);
    w.frames(3);
    s.howl(3);
    ASSERT_TRUE(ai.inChase);
    struct Case {
        const char* name;
        bool turns;
    };
    // The names show that a match ignores case and needs only part of the name: "Rock_03" carries
    // a suffix and "tree big" is in lower case.
    for (const Case& c : {Case{"Rock_03", true}, Case{"tree big", true}, Case{"Bush", false}}) {
        // Each name starts from the same heading. The pen lies straight ahead along +z, so a turn
        // left over from the previous name can't hide a missing one.
        ai.transform().lookAt(pen.transform().position());
        ai.checkHit(c.name);
        // An unturned animal gives a dot product of 1. Anything below 0.999, a turn of more than
        // about 2.6 degrees, counts as turning away.
        EXPECT_EQ(dot(ai.transform().forward(), Vec3{0, 0, 1}) < 0.999f, c.turns) << c.name;
    }
    ai.BeingEaten();
    w.frames(1);
    EXPECT_TRUE(ai.freeze);
    EXPECT_EQ(ai.state, 0);
    EXPECT_FALSE(ai.agent->enabled());
}

// Stopping, the bolt, walking again and being eaten each restart the source with their clip; a
// frozen animal sounds its idle clip whenever the source has gone quiet.
TEST(PatrolAnimals, EveryMomentWithAClipSoundsThroughTheAnimalsSource) {
    PatrolScene s(LevelType::Fight);
    HerdWorld& w = s.w;
    w.movePlayer({0, 0, -40});
    AudioSource* source = nullptr;
    MyPatrollingAIScript& ai = s.animal({0, 0, 0}, [&](MyPatrollingAIScript& a) {
        // The source is added before the first frame, so it is there when the animal starts. The
        // half-second clip length sets the timing of the checks on the cry below.
        source = &a.gameObject().addComponent<AudioSource>();
        source->clipLength = 0.5f;
        a.idleSound = "squeak";
        a.DieSound = "eek";
        a.RunningSounds = {"patter"};
    });
    w.seconds(2.1f);
    ASSERT_EQ(ai.state, 1);
    EXPECT_EQ(source->playCount(), 0) << "turning and walking are silent";
    w.seconds(3.f);
    ASSERT_EQ(ai.state, 0);
    EXPECT_EQ(source->lastPlayed(), "squeak") << "stopping";

    w.movePlayer(ai.transform().position() + Vec3{0, 0, -3});
    w.frames(3);
    ASSERT_TRUE(ai.inChase);
    EXPECT_EQ(source->lastPlayed(), "patter") << "the bolt";
    w.movePlayer({0, 0, -80});
    w.frames(3);
    ASSERT_FALSE(ai.inChase);
    EXPECT_EQ(source->lastPlayed(), "squeak") << "walking again";

    const int before = source->playCount();
    ai.BeingEaten();
    EXPECT_EQ(source->lastPlayed(), "eek");
    EXPECT_EQ(source->playCount(), before + 1);
    // After 0.4 s the half-second cry is still sounding. At 0.6 s the source has gone quiet and
    // the idle clip may follow.
    w.seconds(0.4f);
    EXPECT_EQ(source->lastPlayed(), "eek") << "the cry is not cut";
    w.seconds(0.2f);
    EXPECT_EQ(source->lastPlayed(), "squeak") << "frozen, once the source is quiet";
}

// The global freeze holds a walking animal and its timers, and ends a herding run without
// crediting it; once it lifts the animal wanders again and a new howl drives it home.
TEST(PatrolAnimals, TheGlobalFreezeStopsWalkingTimersAndAHerdingRun) {
    PatrolScene s(LevelType::Herding);
    HerdWorld& w = s.w;
    w.movePlayer({0, 0, -40});
    // At x -20 the walker stays outside its range of 10 when the player later returns to the
    // origin for the goat, so it keeps wandering undisturbed.
    MyPatrollingAIScript& walker = s.animal({-20, 0, 0});
    w.seconds(2.5f);
    ASSERT_EQ(walker.state, 1);

    w.movePlayer({0, 0, 0});
    GameObject& pen = w.point("Pen", {12, 0, 4});
    MyPatrollingAIScript& goat = s.herdable({0, 0, 4}, &pen);
    goat.DetectRange = 30;
    w.frames(3);
    s.howl(3);
    ASSERT_TRUE(goat.inChase);

    GlobalConditionC::freezeAll = true;
    // One frame lets the freeze take hold before the positions are recorded.
    w.frames(1);
    const Vec3 walkerAt = walker.transform().position();
    const Vec3 goatAt = goat.transform().position();
    // Six seconds is longer than a full round of standing and walking, so a timer still counting
    // would show up as a changed state or wait.
    w.seconds(6);
    EXPECT_EQ(walker.transform().position(), walkerAt);
    EXPECT_EQ(walker.state, 0);
    EXPECT_FLOAT_EQ(walker.wait, 0);
    EXPECT_LT(distance(goat.transform().position(), goatAt), 0.05f) << "the agent stopped";
    EXPECT_FALSE(goat.inChase);
    EXPECT_FALSE(goat.freeze);
    EXPECT_EQ(s.qm->TargetsAchieved, 0);
    EXPECT_FLOAT_EQ(goat.idleDuration, 100) << "the designer's durations are back";
    EXPECT_FLOAT_EQ(goat.speed, goat.WalkSpeed);

    GlobalConditionC::freezeAll = false;
    // The walker's timer was held at 0, so it needs a whole stand of two seconds again before it
    // moves.
    w.seconds(2.5f);
    EXPECT_EQ(walker.state, 1) << "wanders again";
    s.howl(3);
    ASSERT_TRUE(goat.inChase);
    w.seconds(4);
    EXPECT_TRUE(goat.freeze) << "herded home after the freeze";
    EXPECT_EQ(s.qm->TargetsAchieved, 1);
}

}  // namespace
}  // namespace pb::game
