/*
 * Runs three small quest widgets through simulated frames: a timed hint, an arrow that points at a
 * target, and a tray button whose picture lags behind its slide. The tests build a fresh world,
 * wire the component's public fields by hand and then advance time in small amounts around the
 * moment of change. The timed tests repeat at 0.02 s and 1/60 s a frame, so their limits have to
 * hold at both rates.
 */
#include <gtest/gtest.h>

#include "game/quests/extra_info_inside_game.h"
#include "game/quests/quest_open_close.h"
#include "game/quests/trget_compass.h"
#include "platform/core/transform.h"
#include "platform/ui/image.h"
#include "quest_world.h"

namespace pb::game::test {
namespace {

// A hint component for quest 0 (the first hint and a second one for the same quest).
extraInfoInsideGame& addHints(QuestWorld& w, GameObject*& panel, GameObject*& hand) {
    // Both pointers are out parameters. A second call builds new objects and repoints them, so
    // later checks look at the new panel, not the one closed before.
    panel = &w.make<>("HintPanel");
    panel->setActive(false);
    hand = &w.make<>("Hand");
    hand->setActive(false);
    auto* hints = w.make<extraInfoInsideGame>("Hints").getComponent<extraInfoInsideGame>();
    hints->infoPnl = panel;
    hints->InfoField = w.make<Text>("HintText").getComponent<Text>();
    hints->waitTime = 2;
    // The quest 3 entry stands first so that place and quest index differ: the first match for
    // quest 0 is at place 1, which gives the key "info1".
    hints->Info = {{3, "later quest", {}}, {0, "first", hand}, {0, "second", {}}};
    return *hints;
}

TEST(QuestHints, AClosedHintNeverReturnsAndOnlyTheFirstOfAQuestIsUsed) {
    for (float step : {0.02f, 1.f / 60.f}) {
        QuestWorld w;
        w.start(3);
        GameObject *panel = nullptr, *hand = nullptr;
        auto& hints = addHints(w, panel, hand);
        // 1.9 s falls just short of the wait of 2 s and the next 0.2 s passes it, at 2.1 s.
        w.engine.run(1.9f, step);
        EXPECT_FALSE(panel->activeSelf());
        w.engine.run(0.2f, step);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_TRUE(hand->activeSelf());
        EXPECT_EQ(hints.InfoField->text, "first");
        EXPECT_EQ(w.player->tag(), "Untagged");
        hints.CloseInfo();
        EXPECT_EQ(w.player->tag(), "Player");
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(w.prefs.getInt("info1"), 1);  // its place in the list, not the quest index

        // The next run of the scene finds it read.
        auto& again = addHints(w, panel, hand);
        // Longer than the wait, so the hint would be open by now if the saved mark were ignored.
        w.seconds(3);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_FALSE(again.gameObject().activeSelf());
    }
}

TEST(TargetCompass, OnceOffNearTheTargetItStaysOffAndTurnsOnlyAboutTheVertical) {
    QuestWorld w;
    w.start(1);
    GameObject& arrow = w.make<>("Arrow");
    arrow.setActive(false);
    GameObject& target = w.make<>("Target");
    // The target is 3 higher than the arrow. Looking straight at it would tilt the arrow, so zero
    // x and z angles show that height is left out.
    target.transform().setPosition({10, 3, 0});
    auto* compass = w.make<TrgetCompass>("Compass").getComponent<TrgetCompass>();
    compass->Arrow = &arrow;
    compass->TargetPoint = &target;
    w.frames(2);
    EXPECT_TRUE(arrow.activeSelf());
    Vec3 e = arrow.transform().localRotation().eulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
    Vec3 f = arrow.transform().forward();
    EXPECT_NEAR(f.x, 1, 1e-3);  // facing the target along x
    // Now 3 away along x and 3 below, about 4.2 in a straight line, which counts as near.
    arrow.transform().setPosition({7, 0, 0});
    w.frames(1);
    EXPECT_FALSE(arrow.activeSelf());
    // 60 away again along x. The arrow would come back if nearness were judged afresh each frame.
    arrow.transform().setPosition({-50, 0, 0});
    w.frames(3);
    EXPECT_FALSE(arrow.activeSelf());
    EXPECT_TRUE(compass->end);
}

TEST(TargetCompass, AHiddenTargetTurnsItOffForGood) {
    QuestWorld w;
    w.start(1);
    GameObject& arrow = w.make<>("Arrow");
    GameObject& target = w.make<>("Target");
    target.transform().setPosition({100, 0, 0});
    auto* compass = w.make<TrgetCompass>("Compass").getComponent<TrgetCompass>();
    compass->Arrow = &arrow;
    compass->TargetPoint = &target;
    w.frames(2);
    // At a distance of 100, only the hiding can switch the arrow off.
    target.setActive(false);
    w.frames(1);
    target.setActive(true);
    w.frames(2);
    EXPECT_FALSE(arrow.activeSelf());
}

TEST(ObjectiveTray, ThePictureFollowsEachSlideAfterOneAndAHalfSeconds) {
    for (float step : {0.02f, 1.f / 60.f}) {
        pb::test::TestWorld w;
        GameObject& tray = w.make<Animator, questOpenClose>("Tray");
        GameObject& toggle = w.make<Button, Image>("Toggle");
        auto* q = tray.getComponent<questOpenClose>();
        q->questTray = {"open", "closed"};
        q->openCloseBtn = toggle.getComponent<Button>();
        toggle.getComponent<Image>()->sprite = "open";
        w.frames(1);
        q->OpenClose();
        EXPECT_FALSE(q->isOpen);
        // 1.45 s and then 1.55 s lie on either side of 1.5 s. The margin of 0.05 s is wider than
        // one frame at both rates.
        w.engine.run(1.45f, step);
        EXPECT_EQ(toggle.getComponent<Image>()->sprite, "open");
        w.engine.run(0.1f, step);
        EXPECT_EQ(toggle.getComponent<Image>()->sprite, "closed");
        q->OpenClose();
        w.engine.run(1.6f, step);
        EXPECT_EQ(toggle.getComponent<Image>()->sprite, "open");
    }
}

}  // namespace
}  // namespace pb::game::test
