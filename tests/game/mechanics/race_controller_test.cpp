/*
 * Sends opponents down straight tracks and checks what their arrival does to the quest and to
 * their animation. Each test builds its runners with opponent(), gives them a frame to start,
 * calls StartRacing and lets time pass. Reaching the end loses the race unless the quest is
 * already completed. Animation is checked in both forms, animator flags and legacy clips.
 */
#include "game/mechanics/race_controller.h"

#include <gtest/gtest.h>

#include "game/quests/quest_world.h"
#include "creature_flags.h"
#include "platform/animation/legacy_animation.h"
#include "platform/navigation/path_mover.h"
#include "platform/navigation/waypoint_path.h"

namespace pb::game {
namespace {

using test::QuestWorld;

// An opponent running `length` units straight ahead at 5 units a second.
RaceController& opponent(QuestWorld& w, const std::string& name, float length) {
    GameObject& track = w.engine.createObject(name + "Track");
    auto& path = track.addComponent<WaypointPath>();
    path.points = {{0, 0, 0}, {0, 0, length}};
    GameObject& go = w.engine.createObject(name);
    auto& mover = go.addComponent<PathMover>();
    // Arrival time is length / 5: 5 units take 1 s, 10 take 2 s and 20 take 4 s.
    mover.speed = 5;
    mover.path = &path;
    return go.addComponent<RaceController>();
}

TEST(Race, EveryOpponentReachingTheEndLosesTheRaceAgain) {
    QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    w.start(1);
    w.qm->StartGame();
    RaceController* racers[] = {&opponent(w, "Fox", 10), &opponent(w, "Hare", 5), &opponent(w, "Owl", 20)};
    w.frames(1);
    for (RaceController* r : racers) r->StartRacing();
    // The hare, the quickest to arrive, has run 4.5 of its 5 units; the next 0.2 s takes it past
    // the end.
    w.seconds(0.9f);
    EXPECT_FALSE(w.shown("FailurePanel"));
    w.seconds(0.2f);
    EXPECT_TRUE(w.shown("FailurePanel")) << "the first to finish loses the race";
    EXPECT_FALSE(w.shown("GameBtns"));
    EXPECT_EQ(w.player->tag(), "Untagged");
    // Hidden by hand so that a second loss can be seen. The fox arrives at 2 s, and the clock then
    // stands at about 2.1 s.
    w.qm->FailurePanel->setActive(false);
    w.seconds(1);
    EXPECT_TRUE(w.shown("FailurePanel")) << "a later finisher loses it again";
    EXPECT_FALSE(w.qm->Failed);
}

TEST(Race, AnOpponentFinishingAfterTheWinChangesNothing) {
    QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    w.start(1);
    w.qm->StartGame();
    RaceController& fox = opponent(w, "Fox", 5);
    w.frames(1);
    fox.StartRacing();
    // Set after the start but before the arrival at 1 s, so the run itself still ends and only the
    // loss is held back.
    w.qm->isCompleted = true;
    w.seconds(1.5f);
    EXPECT_TRUE(fox.gameObject().getComponent<PathMover>()->reachedEnd());
    EXPECT_FALSE(w.shown("FailurePanel"));
}

TEST(Race, FlyingAndRunningOpponentsSetTheirFlagsAndIdleAtTheEnd) {
    for (bool flying : {true, false}) {
        SCOPED_TRACE(flying);
        QuestWorld w;
        w.start(1);
        RaceController& r = opponent(w, "Crow", 5);
        Animator& flags = test::withFlags(r.gameObject());
        r.useAnimator = true;
        r.UseFlying = flying;
        w.frames(1);
        EXPECT_EQ(r.anim.get(), &flags);
        r.StartRacing();
        EXPECT_EQ(flags.getBool("fly"), flying);
        EXPECT_EQ(flags.getBool("run"), !flying);
        r.EndRace();
        EXPECT_FALSE(flags.getBool("fly"));
        EXPECT_FALSE(flags.getBool("run"));
    }
}

TEST(Race, LegacyOpponentIdlesUntilTheStartAndAfterTheEnd) {
    QuestWorld w;
    w.start(1);
    RaceController& r = opponent(w, "Dog", 5);
    auto& clips = r.gameObject().addComponent<LegacyAnimation>();
    clips.clips = {{"Idle", 1, true}, {"Run", 1, true}};
    // With automatic play off, an idle clip that plays can only have been started by the
    // controller.
    clips.playAutomatically = false;
    r.idleAnim = "Idle";
    r.runAnim = "Run";
    w.frames(1);
    EXPECT_TRUE(clips.isPlaying("Idle"));
    r.StartRacing();
    // Longer than the fade but only half of the 1 s run, so the opponent is still on its way.
    w.seconds(0.5f);
    EXPECT_TRUE(clips.isPlaying("Run"));
    EXPECT_FALSE(clips.isPlaying("Idle")) << "faded out within 0.4 s";
    w.seconds(1);
    EXPECT_TRUE(clips.isPlaying("Idle")) << "idle again at the end of the path";
}

}  // namespace
}  // namespace pb::game
