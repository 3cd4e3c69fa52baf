/*
 * Checks two step-by-step guides that share the BtnsInfo records made by steps(). The button tour
 * moves on with Next() and ends, or is skipped, by storing "Tutorial", restoring the time scale
 * and requesting the main menu. The goat guide moves on as the player nears the goat and again on
 * Herded(), then stores "Guide". Both worlds fill the component's fields before running the frame
 * that starts it, and both guides must act on their end a single time, however often they are
 * called afterwards.
 */
#include <gtest/gtest.h>

#include "game/mechanics/guide_for_player.h"
#include "game/mechanics/tutorial.h"
#include "game/quests/quest_world.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace pb::game {
namespace {

// `n` steps under `parent`, each with a shown object, a hand and a text.
std::vector<BtnsInfo> steps(test::QuestWorld& w, int n) {
    std::vector<BtnsInfo> out;
    for (int i = 0; i < n; ++i) {
        BtnsInfo b;
        b.Obj = &w.engine.createObject("Button" + std::to_string(i));
        b.animatedHand = &w.engine.createObject("Hand" + std::to_string(i));
        b.infoText = &w.engine.createObject("Text" + std::to_string(i)).addComponent<Text>();
        out.push_back(b);
    }
    return out;
}
bool on(const Ref<GameObject>& o) {
    return o && o->activeSelf();
}
bool on(const Ref<Text>& t) {
    return t && t->gameObject().activeSelf();
}

struct TourWorld : test::QuestWorld {
    Tutorial* tour = nullptr;
    GameObject* panel = nullptr;
    GameObject* next = nullptr;
    TourWorld() {
        start(3);  // "Tutorial" absent: the quest manager shows its tutorial panel
        EXPECT_TRUE(shown("TutorialPnl"));
        panel = &engine.createObject("InfoPnl");
        next = &engine.createObject("Next");
        GameObject& holder = engine.createObject("Tour");
        // Hidden until its fields are set, so the tour does not start with an empty list of steps.
        holder.setActive(false);
        tour = &holder.addComponent<Tutorial>();
        tour->InfoPnl = panel;
        tour->Nextbtn = next;
        tour->ins = steps(*this, 3);
        holder.setActive(true);
        frames(1);
    }
};

TEST(ButtonTour, StepsThroughKeepingEarlierButtonsShownThenReturnsToTheMenu) {
    TourWorld w;
    EXPECT_FALSE(w.qm->pauseBtn->gameObject().activeSelf());
    EXPECT_TRUE(w.player->activeSelf());
    EXPECT_TRUE(on(w.tour->ins[0].Obj) && on(w.tour->ins[0].animatedHand) && on(w.tour->ins[0].infoText));
    // steps() leaves its objects shown, so finding the second step hidden proves that the tour hid
    // it while starting.
    EXPECT_FALSE(on(w.tour->ins[1].Obj));
    EXPECT_FALSE(on(w.tour->ins[1].infoText));
    w.tour->Next();
    EXPECT_TRUE(on(w.tour->ins[0].Obj)) << "an earlier step's button stays shown";
    EXPECT_FALSE(on(w.tour->ins[0].animatedHand));
    EXPECT_FALSE(on(w.tour->ins[0].infoText));
    EXPECT_TRUE(on(w.tour->ins[1].animatedHand));
    EXPECT_TRUE(w.next->activeSelf());
    EXPECT_TRUE(w.panel->activeSelf());
    w.tour->Next();
    EXPECT_TRUE(w.scenes.requests.empty());
    // There are three steps, so two calls reach the last one and the third ends the tour. Time is
    // stopped before that third call, so the scale of 1 checked below must come from the ending.
    w.engine.time().timeScale = 0;
    w.tour->Next();
    EXPECT_FALSE(on(w.tour->ins[2].animatedHand));
    EXPECT_FALSE(w.tour->gameObject().activeSelf());
    EXPECT_EQ(w.engine.time().timeScale, 1);
    EXPECT_EQ(w.prefs.getInt("Tutorial"), 1);
    EXPECT_EQ(w.scenes.requests, std::vector<std::string>{"MainMenu"});
    w.tour->Next();
    w.tour->SkipTutorial();
    EXPECT_EQ(w.scenes.requests.size(), 1u) << "the tour ends once";
}

TEST(ButtonTour, SkipStoresTheTourAsTakenAndReturnsToTheMenu) {
    TourWorld w;
    w.engine.time().timeScale = 0;  // taken from the pause panel
    w.tour->SkipTutorial();
    EXPECT_EQ(w.engine.time().timeScale, 1) << "the menu does not open frozen";
    EXPECT_EQ(w.prefs.getInt("Tutorial"), 1);
    EXPECT_EQ(w.scenes.requests, std::vector<std::string>{"MainMenu"});
}

struct GoatGuideWorld : test::QuestWorld {
    GuideForPlayer* guide = nullptr;
    GameObject* goat = nullptr;
    GameObject* panel = nullptr;
    GameObject* pauseBtn = nullptr;
    explicit GoatGuideWorld(int savedGuide) {
        if (savedGuide >= 0) prefs.setInt("Guide", savedGuide);
        // Stored so that the quest manager does not open its tutorial panel and StartGame() can
        // put the player in play.
        prefs.setInt("Tutorial", 1);
        start(3);
        qm->StartGame();
        goat = &engine.createObject("Goat");
        goat->transform().setPosition({30, 0, 0});
        panel = &engine.createObject("InfoPnl");
        panel->setActive(false);
        pauseBtn = &engine.createObject("SomeButton");
        // This holder is active from the start, so the fields must be filled before frames(1),
        // where the guide starts and reads them.
        guide = &engine.createObject("Guide").addComponent<GuideForPlayer>();
        guide->InfoPnl = panel;
        guide->Goat = goat;
        guide->Info = steps(*this, 2);
        guide->BtnsToDeactivate = {pauseBtn};
        frames(1);
    }
};

TEST(GoatGuide, LeadsToTheGoatThenToHerdingItAndIsStoredOnce) {
    GoatGuideWorld w(-1);
    auto& s = w.guide->Info;
    EXPECT_EQ(w.guide->c_state, 1);
    EXPECT_TRUE(w.panel->activeSelf());
    EXPECT_FALSE(w.pauseBtn->activeSelf());
    EXPECT_TRUE(on(s[0].animatedHand) && on(s[0].infoText));
    EXPECT_FALSE(on(s[1].animatedHand));
    w.frames(3);
    EXPECT_EQ(w.guide->c_state, 1) << "the dog is 30 m away";
    // The goat stands at x = 30, so this leaves 9.5 m, near enough for the second step; the
    // earlier 30 m was not.
    w.player->transform().setPosition({20.5f, 0, 0});
    w.frames(1);
    EXPECT_EQ(w.guide->c_state, 2);
    // Unlike the button tour, which keeps an earlier step's button shown, this guide hides the
    // whole step it leaves.
    EXPECT_FALSE(on(s[0].Obj) || on(s[0].animatedHand) || on(s[0].infoText));
    EXPECT_TRUE(on(s[1].animatedHand) && on(s[1].infoText));
    w.guide->Herded();
    EXPECT_EQ(w.guide->c_state, 3);
    EXPECT_EQ(w.prefs.getInt("Guide"), 1);
    EXPECT_FALSE(w.panel->activeSelf());
    EXPECT_FALSE(on(s[1].animatedHand));
    EXPECT_FALSE(w.pauseBtn->activeSelf()) << "the hidden buttons stay hidden";
    w.guide->Herded();
    int done = 0;
    for (auto& e : w.log().events()) done += e == "guide done";
    EXPECT_EQ(done, 1);
}

TEST(GoatGuide, DoneBeforeItDoesNothing) {
    GoatGuideWorld w(1);
    EXPECT_EQ(w.guide->c_state, 0);
    EXPECT_FALSE(w.panel->activeSelf());
    EXPECT_TRUE(w.pauseBtn->activeSelf());
    // Right on the goat, where a running guide would go to its second step at once.
    w.player->transform().setPosition({30, 0, 0});
    w.frames(2);
    EXPECT_EQ(w.guide->c_state, 0);
}

}  // namespace
}  // namespace pb::game
