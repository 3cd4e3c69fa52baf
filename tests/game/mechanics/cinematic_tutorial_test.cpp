/*
 * Plays a two-shot CinematicTutorial in a scene built in code and checks what the player would
 * see, can do and has stored at each stage. CinematicWorld fills the component while its holder is
 * hidden, then shows the holder and runs one frame, so the cinematic starts with its fields set.
 * From there a test lets game time pass until a camera or a line shows and calls NextScene() to go
 * on. The shot marked as the guide's start hands progress over to c_state, which then follows the
 * player's distance to the sheep and Herded().
 */
#include "game/mechanics/cinematic_tutorial.h"

#include <gtest/gtest.h>

#include "game/combat/player/character_motor_c.h"
#include "herd_world.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace pb::game {
namespace {

bool on(const Ref<GameObject>& o) {
    return o && o->activeSelf();
}
bool on(const Ref<Text>& t) {
    return t && t->gameObject().activeSelf();
}

// A new player's village ("Tutorial" absent) with the cinematic on a panel of its own: a
// farmer who walks two points with a camera each, then a standing shot of the flock marked as
// the start of the guide.
struct CinematicWorld : test::HerdWorld {
    CinematicTutorial* tut = nullptr;
    GameObject* holder = nullptr;
    GameObject* farmer = nullptr;
    GameObject* flock = nullptr;
    GameObject* infoPnl = nullptr;
    GameObject* gameCam = nullptr;
    GameObject* cinematicCam = nullptr;
    GameObject* sheep1 = nullptr;
    GameObject* sheep2 = nullptr;
    GameObject* forQuest = nullptr;
    GameObject* hidden = nullptr;
    CharacterMotorC* motor = nullptr;

    explicit CinematicWorld(double step_, int savedGuide = -1, bool guideShot = true) {
        step = step_;
        // The default of -1 leaves "Guide" absent, as for a new player. A value has to be stored
        // before start() and before the cinematic runs, since it decides whether the shots play.
        if (savedGuide >= 0) prefs.setInt("Guide", savedGuide);
        field();
        start(3, [&](QuestManager& q) {
            q.MainCanvas = q.InstructionPanel->transform().parent()->gameObject();
        });
        EXPECT_TRUE(shown("TutorialPnl"));
        bake();
        motor = &player->addComponent<CharacterMotorC>();
        motor->canControl = true;
        farmer = &point("Farmer", {0, 0, 0});
        auto& agent = farmer->addComponent<NavMeshAgent>();
        // At an acceleration of 50 the farmer reaches his speed of 5 in 0.1 s. He may halt up to
        // 0.3 m short of a point, which the 0.5 m tolerance of the position checks allows for.
        agent.setSpeed(5);
        agent.setAcceleration(50);
        agent.setStoppingDistance(0.3f);
        flock = &point("Flock", {20, 0, 0});
        infoPnl = &point("InfoPnl", {});
        infoPnl->setActive(false);
        gameCam = &point("GameCam", {});
        gameCam->setActive(false);
        cinematicCam = &point("CinematicCam", {});
        cinematicCam->setActive(false);
        sheep1 = &point("Sheep1", {20, 0, 0});
        sheep2 = &point("Sheep2", {20, 0, 10});
        sheep2->setActive(false);
        forQuest = &point("ForQuest", {});
        forQuest->setActive(false);
        hidden = &point("HiddenButton", {});

        holder = &point("Cinematic", {});
        // Hidden while the fields below are filled, so the cinematic cannot start half set up;
        // setActive(true) at the end releases it.
        holder->setActive(false);
        tut = &holder->addComponent<CinematicTutorial>();
        tut->PlayerPos = &point("DogSpot", {-10, 0, 3});
        tut->ForQuest = forQuest;
        tut->InfoPnl = infoPnl;
        tut->Sheep1 = sheep1;
        tut->Sheep2 = sheep2;
        tut->MainCam = gameCam;
        tut->CinematicCam = cinematicCam;
        tut->BtnsToDeactivate = {hidden};
        MoverData walkShot;
        walkShot.Character = farmer;
        walkShot.useMove = true;
        walkShot.TargetPosition = {&point("P0", {6, 0, 0}), &point("P1", {6, 0, 6})};
        walkShot.Cams = {&cam("Cam0"), &cam("Cam1")};
        walkShot.EndCam = &cam("EndCam0");
        walkShot.Dialogue = &line("Line0");
        MoverData standShot;
        standShot.Character = flock;
        // With `guideShot` false no shot hands over to the player, which lets a test run past the
        // last shot.
        standShot.Guide = guideShot;
        standShot.Cams = {&cam("FlockCam")};
        standShot.EndCam = &cam("EndCam1");
        standShot.Dialogue = &line("Line1");
        tut->MoveInfo = {walkShot, standShot};
        for (int i = 0; i < 2; ++i) {
            TutorialData d;
            d.animatedHand = &point("Hand" + std::to_string(i), {});
            d.Dialogue = &line("GuideText" + std::to_string(i));
            tut->Info.push_back(d);
        }
        holder->setActive(true);
        frames(1);
    }
    GameObject& cam(const std::string& name) {
        GameObject& go = point(name, {});
        go.setActive(false);
        return go;
    }
    Text& line(const std::string& name) {
        GameObject& go = point(name, {});
        go.setActive(false);  // the scene shows a line when its shot ends
        Text& t = go.addComponent<Text>();
        t.text = name;
        return t;
    }
    const MoverData& shot(int i) const { return tut->MoveInfo[static_cast<size_t>(i)]; }
    bool cam(int s, int c) const { return on(shot(s).Cams[static_cast<size_t>(c)]); }
    // Runs until `done` holds, at most `limit` seconds; the game time it took.
    double until(const std::function<bool()>& done, double limit = 30) {
        // Time moves in whole frames, so a measured wait can be off by a step of 0.02 s or 1/60 s,
        // which the callers' tolerance of 0.05 s covers. If `done` never holds, the loop ends at
        // `limit` and the caller's next check fails instead of the test hanging.
        const double from = engine.time().time;
        while (!done() && engine.time().time - from < limit) frames(1);
        return engine.time().time - from;
    }
};

// The parameter is the frame step in seconds. The same waits must come out at both steps, so they
// cannot depend on a count of frames.
class CinematicTutorialAtStep : public ::testing::TestWithParam<double> {};

TEST_P(CinematicTutorialAtStep, PlaysItsShotsThenHandsTheDogToTheGuidedHerding) {
    CinematicWorld w(GetParam());
    EXPECT_FALSE(w.player->transform().position().x > -9.5f) << "the dog stands at PlayerPos";
    EXPECT_TRUE(w.player->activeSelf());
    EXPECT_EQ(w.player->tag(), "Untagged");
    EXPECT_FALSE(w.motor->canControl);
    EXPECT_FALSE(w.qm->MainCanvas->activeSelf());
    EXPECT_FALSE(w.hidden->activeSelf());
    EXPECT_TRUE(w.cinematicCam->activeSelf());
    EXPECT_TRUE(w.cam(0, 0));

    // The walker stops at its first point, the camera switches, and it walks on after a second.
    w.until([&] { return w.cam(0, 1); });
    EXPECT_NEAR(w.farmer->transform().position().x, 6, 0.5);
    EXPECT_FALSE(w.cam(0, 0));
    const Vec3 stopped = w.farmer->transform().position();
    // 0.9 s stays just inside the one-second hold, so the farmer must not have set off yet.
    w.seconds(0.9);
    EXPECT_NEAR(distance(w.farmer->transform().position(), stopped), 0, 0.05) << "held at the point";
    // After the last point: 2.5 s, then the end camera, then after 1 s the line.
    w.until([&] { return on(w.shot(0).EndCam); });
    EXPECT_NEAR(w.farmer->transform().position().z, 6, 0.5);
    EXPECT_FALSE(w.cam(0, 1));
    EXPECT_FALSE(w.infoPnl->activeSelf());
    const double lineAfter = w.until([&] { return on(w.shot(0).Dialogue); });
    EXPECT_NEAR(lineAfter, CinematicTutorial::kPointHold, 0.05);
    EXPECT_TRUE(w.infoPnl->activeSelf());

    // "next": the standing shot, its end camera 2.5 s later and its line 2 s after that.
    w.tut->NextScene();
    // No frame has run since NextScene(), so the old shot must be cleared and the new camera shown
    // within the call itself.
    EXPECT_FALSE(on(w.shot(0).EndCam));
    EXPECT_FALSE(on(w.shot(0).Dialogue));
    EXPECT_FALSE(w.infoPnl->activeSelf());
    EXPECT_TRUE(w.cam(1, 0));
    EXPECT_NEAR(w.until([&] { return on(w.shot(1).EndCam); }), CinematicTutorial::kBeforeEndCam, 0.05);
    EXPECT_FALSE(w.cam(1, 0));
    EXPECT_NEAR(w.until([&] { return on(w.shot(1).Dialogue); }), CinematicTutorial::kStandingHold, 0.05);

    // The shot marked as the guide's start hands over to the player.
    w.tut->NextScene();
    EXPECT_TRUE(w.tut->inTutorial);
    EXPECT_TRUE(w.gameCam->activeSelf());
    EXPECT_FALSE(w.cinematicCam->activeSelf());
    EXPECT_FALSE(on(w.shot(1).EndCam));
    EXPECT_EQ(w.player->tag(), "Player");
    EXPECT_TRUE(w.motor->canControl);
    EXPECT_TRUE(w.qm->MainCanvas->activeSelf());
    EXPECT_TRUE(w.shown("GameBtns") && w.shown("mapPnl") && w.shown("TargetPnl"));
    EXPECT_TRUE(w.qm->pauseBtn->interactable);
    EXPECT_TRUE(w.forQuest->activeSelf());
    EXPECT_FALSE(w.sheep1->activeSelf());
    EXPECT_TRUE(w.sheep2->activeSelf());
    // c_state counts the guide's steps from 1, so state 1 shows Info[0] and state 2 shows Info[1];
    // it is 0 while the guide has not begun.
    EXPECT_EQ(w.tut->c_state, 1);
    EXPECT_TRUE(w.infoPnl->activeSelf());
    EXPECT_TRUE(on(w.tut->Info[0].animatedHand) && on(w.tut->Info[0].Dialogue));
    EXPECT_FALSE(on(w.tut->Info[1].animatedHand));
    const int shotAfterGuide = w.tut->c_val;
    w.tut->NextScene();
    EXPECT_EQ(w.tut->c_val, shotAfterGuide) << "next is ignored in the guided part";

    // Near the sheep the second step shows; herding it ends the tutorial once.
    w.player->transform().setPosition({20, 0, 4.4f});
    // Sheep2 stands at z = 10, so z = 4.4 leaves 5.6 m and z = 5.1 leaves 4.9 m: the two positions
    // lie on either side of the distance that starts the second step. A frame has to run after a
    // move for the guide to notice it.
    w.frames(1);
    EXPECT_EQ(w.tut->c_state, 1) << "5.6 m is not near enough";
    w.player->transform().setPosition({20, 0, 5.1f});
    w.frames(1);
    EXPECT_EQ(w.tut->c_state, 2);
    EXPECT_FALSE(on(w.tut->Info[0].animatedHand) || on(w.tut->Info[0].Dialogue));
    EXPECT_TRUE(on(w.tut->Info[1].animatedHand) && on(w.tut->Info[1].Dialogue));
    w.tut->Herded();
    EXPECT_EQ(w.tut->c_state, 3);
    EXPECT_EQ(w.prefs.getInt("Tutorial"), 1);
    EXPECT_FALSE(w.prefs.hasKey("Guide")) << "the cinematic stores Tutorial, not Guide";
    EXPECT_FALSE(w.infoPnl->activeSelf());
    EXPECT_FALSE(on(w.tut->Info[1].animatedHand));
    EXPECT_FALSE(w.hidden->activeSelf()) << "the hidden buttons stay hidden";
    w.tut->Herded();
    int done = 0;
    for (auto& e : w.log().events()) done += e == "tutorial done";
    EXPECT_EQ(done, 1);
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, CinematicTutorialAtStep, ::testing::Values(0.02, 1.0 / 60));

TEST(CinematicTutorial, NextAfterTheLastShotChangesNothingHoweverOften) {
    CinematicWorld w(1.0 / 60, -1, /*guideShot=*/false);
    w.until([&] { return on(w.shot(0).Dialogue); });
    w.tut->NextScene();
    w.until([&] { return on(w.shot(1).Dialogue); });
    w.tut->NextScene();
    // With two shots, 2 is one past the last valid index, and the surplus calls below must not
    // raise it.
    EXPECT_EQ(w.tut->c_val, 2);
    EXPECT_FALSE(on(w.shot(1).EndCam));
    for (int i = 0; i < 3; ++i) w.tut->NextScene();
    // Longer than the 2.5 s a standing shot waits before its end camera, so a shot restarted by a
    // surplus call would have given itself away by now.
    w.seconds(6);
    EXPECT_EQ(w.tut->c_val, 2);
    EXPECT_FALSE(w.tut->inTutorial);
    EXPECT_EQ(w.tut->c_state, 0);
    EXPECT_FALSE(w.infoPnl->activeSelf());
    EXPECT_FALSE(w.cam(0, 0) || w.cam(1, 0) || on(w.shot(0).EndCam) || on(w.shot(1).EndCam));
    EXPECT_FALSE(w.sheep2->activeSelf());
}

TEST(CinematicTutorial, NextDuringAShotEndsItsWaitsBeforeTheNextShot) {
    CinematicWorld w(1.0 / 60);
    w.until([&] { return on(w.shot(0).EndCam); });
    w.tut->NextScene();  // before the line shows
    // 1.5 s is more than the 1 s between the first shot's end camera and its line, so a wait still
    // running would have shown the line. It is less than the 2.5 s after which the second shot
    // leaves its own camera, so that one must still be on.
    w.seconds(1.5);
    EXPECT_FALSE(on(w.shot(0).Dialogue)) << "the first shot's line never comes after it ended";
    EXPECT_FALSE(on(w.shot(0).EndCam));
    EXPECT_TRUE(w.cam(1, 0));
}

TEST(CinematicTutorial, GuideStoredBeforePlaysNothingAndGoesOnToTheBriefing) {
    CinematicWorld w(1.0 / 60, 1);
    // Time enough for the farmer to walk several metres if the shots did play; his x of 0 below
    // rules that out.
    w.seconds(3);
    EXPECT_FALSE(w.shown("TutorialPnl")) << "the panel is not left waiting for a tutorial that never plays";
    EXPECT_TRUE(w.shown("InstructionPanel"));
    EXPECT_TRUE(w.log().contains("quest 1 briefing"));
    EXPECT_TRUE(w.hidden->activeSelf());
    EXPECT_TRUE(w.qm->MainCanvas->activeSelf());
    EXPECT_FALSE(w.cinematicCam->activeSelf());
    EXPECT_FALSE(w.cam(0, 0));
    EXPECT_TRUE(w.motor->canControl);
    EXPECT_NEAR(w.farmer->transform().position().x, 0, 0.01);
}

TEST(CinematicTutorial, AShotWithoutACharacterIsNotPlayed) {
    CinematicWorld w(1.0 / 60);
    w.until([&] { return on(w.shot(0).Dialogue); });
    // Cleared after the first shot has run, so the character has to be looked at when the shot's
    // turn comes, not when the cinematic starts.
    w.tut->MoveInfo[1].Character = Ref<GameObject>();
    w.tut->NextScene();
    // Past the 4.5 s after which a standing shot that did play would show its line.
    w.seconds(7);
    EXPECT_FALSE(w.cam(1, 0));
    EXPECT_FALSE(on(w.shot(1).EndCam));
    EXPECT_FALSE(on(w.shot(1).Dialogue));
}

}  // namespace
}  // namespace pb::game
