/*
 * Tests the dialogue cut scenes that play before a quest or at its end, from the letter-by-letter
 * typing up to the screen that follows. Helpers build the two supported kinds: an older one whose
 * single text is typed by the quest manager, and a newer one whose object holds a list of lines
 * with icons and cameras. A test adds its scene inside the world's start callback, because a scene
 * meant for the beginning is already playing when start returns. After that it lets frames run,
 * presses next or skips, and checks that the quest loads, completes or ends as it should. Timing
 * is measured in game time and compared within a frame or two.
 */
#include "game/quests/cut_scene.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/mechanics/active_enemy_after_time.h"
#include "game/quests/typewriter.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "quest_world.h"

namespace pb::game {
namespace {

using test::QuestWorld;

// Two frame lengths, 50 and 60 per second, so that timings counted in frames instead of seconds
// would show up as a difference.
constexpr float kSteps[] = {0.02f, 1.f / 60.f};

// Runs frames of `dt` until `done` holds; the game time it first held, or -1.
double runUntil(QuestWorld& w, float dt, const std::function<bool()>& done, double limit = 30) {
    // The limit is in game time, so the clock has to be running: with a time scale of 0 the end is
    // not reached, and a condition that stays false would loop forever. The condition is tested
    // after a frame, so even one that already holds costs a frame.
    const double end = w.engine.time().time + limit;
    while (w.engine.time().time < end) {
        w.engine.frame(dt);
        if (done()) return w.engine.time().time;
    }
    // A negative result is no valid time, so a caller comparing it with an expected moment fails
    // instead of passing by accident.
    return -1;
}

// The instruction panel is the sign that a quest has been loaded, which is how these tests tell a
// load from a completion.
bool briefed(QuestWorld& w) {
    return w.qm->InstructionPanel->activeSelf();
}

TEST(Typewriter, OneMoreLetterEveryTwentiethOfASecondAndWholeUtf8Letters) {
    // Typing starts at 10.0, so letters are due at 10.05, 10.10 and 10.15. advance() returns true
    // when the shown text grows, and 10.049 is just too early for the first letter.
    Typewriter t("Hé!", 10.0);
    EXPECT_FALSE(t.advance(10.049));
    EXPECT_EQ(t.shown(), "");
    EXPECT_TRUE(t.advance(10.05));
    EXPECT_EQ(t.shown(), "H");
    EXPECT_TRUE(t.advance(10.1));
    EXPECT_EQ(t.shown(), "Hé") << "a two-byte letter comes in one piece";
    EXPECT_FALSE(t.done());
    EXPECT_TRUE(t.advance(99));
    EXPECT_EQ(t.shown(), "Hé!");
    EXPECT_TRUE(t.done());
    // Three letters at 0.05 s make 0.15 s. Counting bytes would give 0.2 s, because the accented
    // letter takes two.
    EXPECT_DOUBLE_EQ(t.duration(), 0.15);
    EXPECT_TRUE(Typewriter("", 0).done());
}

// An older cut scene before quest `quest`, its text typed by the quest manager.
struct OlderScene {
    GameObject* object = nullptr;
    GameObject* dialog = nullptr;
    Text* text = nullptr;
};
OlderScene olderScene(QuestWorld& w, QuestManager& q, int quest, const std::string& text,
                      bool atEnd = false) {
    // The cut scene's object and the dialogue panel are separate and both start hidden, so a test
    // has to see each of them appear and disappear. The record goes into the manager's list, where
    // UseInLevel is the quest index counted from 0 and UseAtLevelEnd chooses between playing
    // before the quest and after its targets.
    OlderScene s;
    s.object = &w.object("CutScene" + std::to_string(quest), nullptr, false);
    s.dialog = &w.object("DialogPnl", nullptr, false);
    s.text = &w.object("Text", s.dialog).addComponent<Text>();
    q.dialogPnl = s.dialog;
    q.dialogueText = s.text;
    cutSceneManager record;
    record.UseInLevel = quest;
    record.Dialogues = text;
    record.CutScene = s.object;
    record.UseAtLevelEnd = atEnd;
    q.CutScenes.push_back(record);
    return s;
}

TEST(OlderCutScene, TypesInGameTimeAndLoadsTheQuestAfterItsHold) {
    const std::string line = "Wake up, pup.";  // 13 letters: 0.65 s of typing
    for (float dt : kSteps)
        for (int quest : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "step " << dt << " quest " << quest);
            QuestWorld w;
            w.prefs.setInt("Tutorial", 1);
            w.prefs.setInt("CurrentLevel", quest + 1);
            OlderScene s;
            w.start(3, [&](QuestManager& q) { s = olderScene(w, q, quest, line); });
            const double t0 = 0;  // the cut scene starts with the scene
            EXPECT_TRUE(s.object->activeSelf());
            EXPECT_TRUE(s.dialog->activeSelf());
            EXPECT_TRUE(w.qm->inCutScene);
            EXPECT_FALSE(briefed(w));
            EXPECT_TRUE(w.log().contains("In Older CutScene"));

            // Size counts bytes, which equals letters for this plain ASCII line. Four letters at
            // 0.05 s are due at 0.2 s, and the tolerance of one frame covers the step in which the
            // moment falls.
            double fourLetters = runUntil(w, dt, [&] { return s.text->text.size() >= 4; });
            EXPECT_EQ(s.text->text, "Wake");
            EXPECT_NEAR(fourLetters, t0 + 0.2, dt + 1e-6);
            EXPECT_TRUE(w.log().containsEvent("dialogue: Wak")) << "the timeline shows the text growing";

            // Paused: the typing holds.
            w.engine.time().timeScale = 0;
            // Frames keep coming but game time stands still, so the text must not grow. Because
            // the clock stops too, the expected times below need no correction for the pause.
            for (int k = 0; k < 30; ++k) w.engine.frame(dt);
            EXPECT_EQ(s.text->text, "Wake");
            w.engine.time().timeScale = 1;

            double typed = runUntil(w, dt, [&] { return s.text->text == line; });
            EXPECT_NEAR(typed, t0 + 0.65, dt + 1e-6);
            double loaded = runUntil(w, dt, [&] { return briefed(w); });
            // The finished text is held for 7 s before the first quest and 4 s before the second.
            // With 0.65 s of typing the quest loads at 7.65 s or 4.65 s. Two frames are allowed,
            // as typing and hold can each end partway through a frame.
            const double hold = quest == 0 ? 7 : 4;
            EXPECT_NEAR(loaded, t0 + 0.65 + hold, 2 * dt + 1e-6);
            EXPECT_FALSE(s.object->activeSelf());
            EXPECT_FALSE(s.dialog->activeSelf());
        }
}

TEST(OlderCutScene, SkippingMidLineShowsTheWholeTextAndLoadsTheQuestOnce) {
    QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    OlderScene s;
    GameObject* enemy = nullptr;
    w.start(3, [&](QuestManager& q) {
        s = olderScene(w, q, 0, "A long line the player does not wait for.");
        enemy = &w.object("Wolf", nullptr, false);
        // The wolf is not a child of the cut scene, so hiding the scene's object would not hide
        // it. It is listed in the component instead, and the test shows it by hand rather than
        // waiting for its timer.
        s.object->addComponent<ActiveEnemyAfterTime>().Enemy = {enemy};
    });
    w.seconds(0.5f);
    enemy->setActive(true);
    // Half a second types about 10 letters, so the skip surely lands in the middle of the line.
    ASSERT_LT(s.text->text.size(), 15u);
    w.qm->SkipCutScene();
    EXPECT_EQ(s.text->text, "A long line the player does not wait for.");
    EXPECT_TRUE(briefed(w)) << "the quest loads at once";
    EXPECT_FALSE(s.object->activeSelf());
    EXPECT_FALSE(s.dialog->activeSelf());
    EXPECT_FALSE(enemy->activeSelf()) << "the cut scene's creatures go with it";
    w.qm->SkipCutScene();
    // Longer than the 7 s hold, so typing or a hold that survived the skip would have had time to
    // load the quest a second time.
    w.seconds(10.f);
    int briefings = 0;
    for (auto& e : w.log().events()) briefings += e.find("briefing") != std::string::npos;
    EXPECT_EQ(briefings, 1) << "neither a second skip nor the stopped typing loads it again";
}

TEST(OlderCutScene, LevelEndWithARewardShowsItThenCompletesWithoutReplaying) {
    QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    OlderScene s;
    GameObject* item = nullptr;
    w.start(3, [&](QuestManager& q) {
        s = olderScene(w, q, 0, "Well done.", true);
        item = &w.object("Bone", q.Quest[0].Quest.get(), false);
        // The reward makes the quest wait: after the cut scene the item is shown and play resumes
        // until it has been collected, instead of going straight to the success panel.
        q.Quest[0].CanGetReward = true;
        q.Quest[0].RewardItem = item;
    });
    EXPECT_FALSE(s.object->activeSelf()) << "a level-end cut scene does not play at the start";
    w.qm->StartGame();
    w.qm->TargetsAchieved = 2;
    w.qm->CheckQuestProgress();
    EXPECT_TRUE(s.object->activeSelf());
    EXPECT_FALSE(w.shown("GameBtns"));
    // Ten letters take 0.5 s, followed by the 7 s hold of quest 0; the extra 0.2 s is margin for
    // frame rounding.
    w.seconds(0.5f + 7.2f);
    EXPECT_FALSE(s.object->activeSelf());
    EXPECT_TRUE(item->activeSelf());
    EXPECT_TRUE(w.shown("GameBtns"));
    EXPECT_TRUE(w.qm->MainCam->activeSelf());
    EXPECT_FALSE(w.qm->isCompleted);

    w.qm->RewardCollected = true;
    // The same call that started the cut scene now has to lead to completion, since the targets
    // are still met and the scene has been played.
    w.qm->CheckQuestProgress();
    EXPECT_FALSE(s.object->activeSelf()) << "the cut scene is not replayed";
    // Just past the 3.5 s between the final check and the success panel.
    w.seconds(3.6f);
    EXPECT_TRUE(w.shown("SuccessPanel"));
}

TEST(OlderCutScene, LevelEndWithoutARewardCompletesThreeAndAHalfSecondsLater) {
    for (float dt : kSteps) {
        SCOPED_TRACE(dt);
        QuestWorld w;
        w.prefs.setInt("Tutorial", 1);
        OlderScene s;
        w.prefs.setInt("CurrentLevel", 2);
        // Empty text removes typing from the sum, so what is measured is the hold alone: 4 s for
        // the second quest.
        w.start(3, [&](QuestManager& q) { s = olderScene(w, q, 1, "", true); });
        w.qm->StartGame();
        w.qm->TargetsAchieved = 2;
        const double reached = w.engine.time().time;
        w.qm->CheckQuestProgress();
        ASSERT_TRUE(s.object->activeSelf());
        double ended = runUntil(w, dt, [&] { return !s.object->activeSelf(); });
        EXPECT_NEAR(ended - reached, 4.0, 2 * dt + 1e-6) << "empty text, 2 s and 2 s more";
        double done = runUntil(w, dt, [&] { return w.shown("SuccessPanel"); });
        // Counted from the moment the cut scene was hidden, not from when the targets were
        // reached, so an error in the first wait does not spoil the second.
        EXPECT_NEAR(done - ended, 3.5, 2 * dt + 1e-6);
        EXPECT_TRUE(w.qm->CS_Played);
    }
}

// Without a quest to follow, a cut scene still ends: at the level end of the chain's last quest
// it leads to the chain's end screen, before a stored quest past the table to the same screen.
TEST(OlderCutScene, WithNoQuestToFollowItEndsOnTheChainsEndScreen) {
    struct Case {
        int storedLevel;
        bool atEnd;
    };
    // In a chain of three, stored level 3 is quest index 2, the last one, and level 4 is index 3,
    // which has no quest behind it. Both routes have to reach the end screen, without a briefing
    // or a success panel.
    for (const Case c : {Case{3, true}, Case{4, false}}) {
        SCOPED_TRACE(c.storedLevel);
        QuestWorld w;
        w.prefs.setInt("Tutorial", 1);
        w.prefs.setInt("CurrentLevel", c.storedLevel);
        OlderScene s;
        w.start(3, [&](QuestManager& q) { s = olderScene(w, q, c.storedLevel - 1, "Bye.", c.atEnd); });
        if (c.atEnd) {
            w.qm->StartGame();
            w.qm->TargetsAchieved = 2;
            w.qm->CheckQuestProgress();
        }
        ASSERT_TRUE(s.object->activeSelf());
        // runUntil gives -1 if the panel never comes within its limit, so a result of 0 or more
        // means that it was shown.
        EXPECT_GE(runUntil(w, 1.f / 60.f, [&] { return w.shown("QuestEndPanel"); }), 0);
        EXPECT_FALSE(s.object->activeSelf());
        EXPECT_FALSE(briefed(w));
        EXPECT_FALSE(w.shown("SuccessPanel"));
    }
}

// A newer cut scene: its object carries the lines.
struct NewerScene {
    GameObject* object = nullptr;
    CutScene* cs = nullptr;
    GameObject* panel = nullptr;
    Text* field = nullptr;
    Image* icon = nullptr;
    GameObject* camA = nullptr;
    GameObject* camB = nullptr;
    GameObject* spot = nullptr;
};
NewerScene newerScene(QuestWorld& w, QuestManager& q, int quest, bool atEnd) {
    NewerScene s;
    // The cameras and the player's spot are children of the cut scene's object and go out of view
    // with it. The dialogue panel is not, so it has to be hidden separately, and tests check both.
    s.object = &w.object("Cinematic", nullptr, false);
    s.cs = &s.object->addComponent<CutScene>();
    s.panel = &w.object("DialoguesPnl", nullptr, false);
    s.field = &w.object("Line", s.panel).addComponent<Text>();
    s.icon = &w.object("Icon", s.panel).addComponent<Image>();
    s.camA = &w.object("CamA", s.object, false);
    s.camB = &w.object("CamB", s.object, false);
    s.spot = &w.object("Spot", s.object);
    s.spot->transform().setLocalPosition({5, 0, 7});
    s.cs->DialoguesPnl = s.panel;
    s.cs->DiaglogueFieldl = s.field;
    s.cs->IconImage = s.icon;
    s.cs->PlayerPosition = s.spot;
    // Each text has three letters, so the lines share one duration. The flag says whether a line
    // switches the camera; the middle one does not and names no camera.
    s.cs->Dialogues = {
        {"elder", "Hi.", true, s.camA}, {"pup", "Yo.", false, {}}, {"elder", "Go!", true, s.camB}};
    cutSceneManager record;
    // The id lives in the manager's record and is expected to reach the object's CutScene_ID when
    // the scene starts.
    record.id = 42;
    record.UseInLevel = quest;
    record.CutScene = s.object;
    record.UseAtLevelEnd = atEnd;
    q.CutScenes.push_back(record);
    return s;
}

TEST(NewerCutScene, StepsThroughLinesWithIconsAndCamerasThenLoadsTheQuest) {
    for (float dt : kSteps) {
        SCOPED_TRACE(dt);
        QuestWorld w;
        w.prefs.setInt("Tutorial", 1);
        NewerScene s;
        w.start(3, [&](QuestManager& q) { s = newerScene(w, q, 0, false); });
        EXPECT_EQ(s.cs->CutScene_ID, 42);
        EXPECT_TRUE(w.log().contains("In Newer CutScene"));
        EXPECT_TRUE(w.log().contains("Transformed...!"));
        // The spot is 5 along x from its parent, so this shows that the player was moved there for
        // the scene. The quest's own start point has x = 0, which the last check of this test
        // relies on.
        EXPECT_NEAR(w.player->transform().position().x, 5, 1e-5);
        EXPECT_TRUE(w.player->activeSelf());
        EXPECT_TRUE(s.panel->activeSelf());
        EXPECT_EQ(s.icon->sprite, "elder");
        EXPECT_TRUE(s.camA->activeSelf());
        const double start = w.engine.time().time - 1.f / 60;  // shown in the first frame
        // Each line: 0.15 s of typing and 2.5 s held.
        double second = runUntil(w, dt, [&] { return s.cs->C_Dialogue == 1; });
        EXPECT_NEAR(second - start, 2.65, 2 * dt + 1e-6);
        EXPECT_EQ(s.icon->sprite, "pup");
        EXPECT_TRUE(s.camA->activeSelf()) << "a line without a switch keeps the last camera";
        runUntil(w, dt, [&] { return s.cs->C_Dialogue == 2; });
        EXPECT_FALSE(s.camA->activeSelf());
        EXPECT_TRUE(s.camB->activeSelf());
        double loaded = runUntil(w, dt, [&] { return briefed(w); });
        EXPECT_NEAR(loaded - start, 3 * 2.65, 2 * dt + 1e-6);
        EXPECT_FALSE(s.object->activeSelf());
        EXPECT_FALSE(s.panel->activeSelf());
        EXPECT_TRUE(w.player->activeSelf()) << "the quest brings the player back at its start point";
        EXPECT_NEAR(w.player->transform().position().x, 0, 1e-5);
    }
}

TEST(NewerCutScene, NextMidLineShowsTheFollowingLineWithNoTypingLeftOver) {
    QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    NewerScene s;
    w.start(3, [&](QuestManager& q) { s = newerScene(w, q, 0, false); });
    // Late enough for the first letter and too early for the second, so the press below interrupts
    // a line that is half typed.
    w.frames(5);
    ASSERT_EQ(s.field->text, "H");
    w.qm->ShowNextCutSceneDialogue();
    EXPECT_EQ(s.cs->C_Dialogue, 1);
    EXPECT_EQ(s.field->text, "");
    // The new line needs 0.15 s. If the interrupted line were still typing, its letters would be
    // mixed in or would overwrite "Yo." here.
    w.seconds(0.2f);
    EXPECT_EQ(s.field->text, "Yo.") << "only the new line is typed";
    w.qm->ShowNextCutSceneDialogue();
    w.qm->ShowNextCutSceneDialogue();
    EXPECT_TRUE(briefed(w)) << "next on the last line ends the cut scene";
    w.qm->ShowNextCutSceneDialogue();
    // The index rests at 3, one past the last line. A further press must neither raise it nor use
    // it to read the list.
    EXPECT_EQ(s.cs->C_Dialogue, 3) << "nothing reads past the lines afterwards";
}

TEST(NewerCutScene, SkippingAtTheFirstOrTheLastLineEndsItAndLoadsTheQuest) {
    for (int line : {0, 2}) {
        SCOPED_TRACE(line);
        QuestWorld w;
        w.prefs.setInt("Tutorial", 1);
        NewerScene s;
        w.start(3, [&](QuestManager& q) { s = newerScene(w, q, 0, false); });
        while (s.cs->C_Dialogue < line) w.qm->ShowNextCutSceneDialogue();
        // A few frames let the current line begin, so the skip has running typing to stop.
        w.frames(3);
        w.qm->SkipCutScene();
        EXPECT_TRUE(briefed(w));
        EXPECT_FALSE(s.object->activeSelf());
        EXPECT_FALSE(s.panel->activeSelf());
        // The manager lets go of the finished scene, so a later next or skip has no script to act
        // on.
        EXPECT_EQ(w.qm->CS_Script, nullptr);
        // Longer than the 7.95 s that all three lines take, so a line still running after the skip
        // would have moved the index.
        w.seconds(10.f);
        EXPECT_EQ(s.cs->C_Dialogue, line) << "no line runs on after a skip";
    }
}

TEST(NewerCutScene, OnTheFirstQuestItComesBeforeTheTutorialOrTheBriefing) {
    // A new player ("Tutorial" absent) goes on to the tutorial panel, a returning one to the
    // briefing; the cut scene plays first for both, watched (at either step) or skipped.
    for (bool returning : {false, true})
        for (float dt : {0.f, kSteps[0], kSteps[1]}) {
            // A step of 0 is not a frame length here but marks the run in which the scene is
            // skipped instead of watched.
            const bool skip = dt == 0;
            SCOPED_TRACE(testing::Message() << (returning ? "returning" : "new") << ", step " << dt);
            QuestWorld w;
            if (returning) w.prefs.setInt("Tutorial", 1);
            NewerScene s;
            w.start(3, [&](QuestManager& q) { s = newerScene(w, q, 0, false); });
            EXPECT_TRUE(s.object->activeSelf());
            EXPECT_FALSE(w.shown("TutorialPnl"));
            EXPECT_FALSE(briefed(w));
            const double start = w.engine.time().time - 1.f / 60;  // shown in the first frame
            if (skip) {
                w.qm->SkipCutScene();
            } else {
                const double ended = runUntil(w, dt, [&] { return !s.object->activeSelf(); });
                EXPECT_NEAR(ended - start, 3 * 2.65, 2 * dt + 1e-6);
            }
            EXPECT_FALSE(s.object->activeSelf());
            // Exactly one of the two follows: the tutorial panel for a new player, the briefing
            // for a returning one. Neither may show while the scene is playing, which is checked
            // before it ends.
            EXPECT_EQ(w.shown("TutorialPnl"), !returning);
            EXPECT_EQ(briefed(w), returning);
        }
}

TEST(NewerCutScene, AtALevelEndItEndsTheQuestInsteadOfReloadingIt) {
    QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    NewerScene s;
    w.start(3, [&](QuestManager& q) { s = newerScene(w, q, 0, true); });
    w.qm->StartGame();
    w.qm->TargetsAchieved = 2;
    w.qm->CheckQuestProgress();
    EXPECT_TRUE(s.object->activeSelf());
    w.frames(1);
    // Three lines need three presses: two to reach the last line and one to leave it.
    for (int k = 0; k < 3; ++k) w.qm->ShowNextCutSceneDialogue();
    EXPECT_FALSE(s.object->activeSelf());
    // The same ending loads the quest when the scene comes first, so the manager has to tell the
    // two uses apart by the record's UseAtLevelEnd.
    EXPECT_FALSE(briefed(w)) << "the quest is not loaded again";
    w.seconds(3.6f);
    EXPECT_TRUE(w.qm->isCompleted);
    EXPECT_TRUE(w.shown("SuccessPanel"));
}

TEST(CutScenes, OperationsAreBoundByName) {
    // Operations are looked up by string, so the compiler will not notice when a method is renamed
    // or its registration dropped; this lookup does.
    const TypeInfo* qm = TypeRegistry::global().find("QuestManager");
    ASSERT_NE(qm, nullptr);
    EXPECT_NE(qm->operation("SkipCutScene"), nullptr);
    EXPECT_NE(qm->operation("ShowNextCutSceneDialogue"), nullptr);
    const TypeInfo* cs = TypeRegistry::global().find("CutScene");
    ASSERT_NE(cs, nullptr);
    EXPECT_NE(cs->operation("NextDialogue"), nullptr);
}

}  // namespace
}  // namespace pb::game
