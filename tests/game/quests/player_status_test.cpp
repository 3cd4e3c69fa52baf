/*
 * Checks the dog's hunger and thirst, from loading and upgrading the capacities to the moment an
 * empty bar offers a revive. There are two layers of state: the current values, which drain in
 * play time, and the fill of the two bar images, which eases toward current value divided by
 * capacity. An empty bar is judged by its fill, so a test that sets a value to zero must also let
 * the bar run down or empty the image itself. StatusWorld connects both images before the scene
 * goes live and then brings the dog into play. Offers and failures go through the quest manager's
 * panels.
 */
#include "game/quests/player_status.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/combat/status_c.h"
#include "platform/ui/image.h"
#include "quest_world.h"

namespace pb::game {
namespace {

// A quest scene in play with the dog's PlayerStatus and its two bars.
struct StatusWorld : test::QuestWorld {
    // Set inside the callback given to start(), and valid for as long as the world that holds
    // them.
    PlayerStatus* ps = nullptr;
    Image* eatBar = nullptr;
    Image* drinkBar = nullptr;

    StatusWorld() {
        prefs.setInt("Tutorial", 1);
        start(2, [&](QuestManager&) {
            ps = &player->addComponent<PlayerStatus>();
            eatBar = &object("EatBar").addComponent<Image>();
            drinkBar = &object("DrinkBar").addComponent<Image>();
            // The images are connected before the first frame, because PlayerStatus reads and
            // writes its bars from then on.
            ps->EatStatusBar = eatBar;
            ps->DrinkStatusBar = drinkBar;
        });
        qm->StartGame();
        frames(1);
    }
    StatusC& stats() { return *player->getComponent<StatusC>(); }
};

// The first case stores nothing and so lists the defaults, 75 health and 30 for both capacities;
// the second stores a different value under each key, so a mixed-up key would show.
TEST(PlayerStatusLoad, SavedStatisticsAndDefaultsAreLoadedWithFullBars) {
    struct Case {
        bool saved;
        int hp, mp, level, exp, maxExp, eat, drink;
    };
    for (const Case& c : {Case{false, 75, 50, 1, 0, 50, 30, 30}, Case{true, 90, 60, 4, 7, 80, 40, 50}}) {
        StatusWorld w;
        if (c.saved) {
            // The world has already loaded its statistics once by now, so these values count only
            // if setStatus reads the keys again.
            for (auto [key, v] : {std::pair{"HP", c.hp},
                                  {"MP", c.mp},
                                  {"Level", c.level},
                                  {"Exp", c.exp},
                                  {"MaxExp", c.maxExp},
                                  {"EatStat", c.eat},
                                  {"DrinkStat", c.drink}})
                w.prefs.setInt(key, v);
        }
        // Health and hunger are spoilt first, so the checks show that loading also refills them to
        // their maximum.
        w.stats().health = 1;
        w.ps->CurrentEatStatus = -3;
        w.ps->setStatus(false);
        SCOPED_TRACE(c.saved ? "saved" : "defaults");
        EXPECT_EQ(w.stats().maxHealth, c.hp);
        EXPECT_EQ(w.stats().health, c.hp);
        EXPECT_EQ(w.stats().maxMana, c.mp);
        EXPECT_FLOAT_EQ(w.stats().mana, float(c.mp));
        EXPECT_EQ(w.stats().level, c.level);
        EXPECT_EQ(w.stats().exp, c.exp);
        EXPECT_EQ(w.stats().maxExp, c.maxExp);
        // The level is kept in two places, on the dog's StatusC and in the quest manager, and
        // loading must set both.
        EXPECT_EQ(w.qm->PlayerLevel, c.level);
        EXPECT_EQ(w.ps->EatStatus, c.eat);
        EXPECT_EQ(w.ps->DrinkStatus, c.drink);
        EXPECT_FLOAT_EQ(w.ps->CurrentEatStatus, float(c.eat));
        EXPECT_FLOAT_EQ(w.ps->CurrentDrinkStatus, float(c.drink));
        EXPECT_FLOAT_EQ(w.eatBar->fillAmount, 1.f);
        EXPECT_FLOAT_EQ(w.drinkBar->fillAmount, 1.f);
    }
}

// Starting from 30, the first upgrade gives 40 and the second 50, so each one builds on the
// capacity stored by the one before. The nearly empty current values are filled to the new
// capacity as well.
TEST(PlayerStatusLoad, UpgradeRaisesBothCapacitiesByTenStoresThemAndRefills) {
    StatusWorld w;
    w.ps->CurrentEatStatus = 4;
    w.ps->CurrentDrinkStatus = 2;
    w.ps->UpgradeStatus();
    EXPECT_EQ(w.ps->EatStatus, 40);
    EXPECT_EQ(w.ps->DrinkStatus, 40);
    EXPECT_EQ(w.prefs.getInt("EatStat"), 40);
    EXPECT_EQ(w.prefs.getInt("DrinkStat"), 40);
    EXPECT_FLOAT_EQ(w.ps->CurrentEatStatus, 40.f);
    EXPECT_FLOAT_EQ(w.ps->CurrentDrinkStatus, 40.f);
    w.ps->UpgradeStatus();
    EXPECT_EQ(w.ps->EatStatus, 50) << "each level-up adds 10 to the stored capacity";
}

// Hunger drains by 0.12 a second and thirst by 0.07, so 10 seconds cost 1.2 and 0.7. The hunger
// bar then stands near 28.8 / 30 = 0.96.
TEST(PlayerStatusBars, BarsDrainInPlayTimeAndEaseTowardTheirValue) {
    StatusWorld w;
    w.seconds(10.f);
    EXPECT_NEAR(w.ps->CurrentEatStatus, 30.f - 1.2f, 0.01f);
    EXPECT_NEAR(w.ps->CurrentDrinkStatus, 30.f - 0.7f, 0.01f);
    EXPECT_NEAR(w.eatBar->fillAmount, 28.8f / 30.f, 0.01f);

    // The new goal is 15 / 30 = 0.5. One frame may take only a small part of that gap, so the fill
    // must stay above 0.9.
    w.ps->CurrentEatStatus = 15;
    w.frames(1);
    EXPECT_LT(w.eatBar->fillAmount, 0.96f);
    EXPECT_GT(w.eatBar->fillAmount, 0.9f) << "the bar eases, it does not jump";

    w.qm->Pause();
    // Read after the pause has begun, so any change from here on would be hunger running at time
    // scale 0. The bar must ease on regardless, so it cannot use the scaled time.
    const float eat = w.ps->CurrentEatStatus;
    w.seconds(3.f);
    EXPECT_FLOAT_EQ(w.ps->CurrentEatStatus, eat) << "no hunger while paused";
    EXPECT_NEAR(w.eatBar->fillAmount, 0.5f, 0.01f) << "the bar keeps easing while paused";

    w.qm->Resume();
    w.player->setActive(false);
    w.seconds(3.f);
    EXPECT_FLOAT_EQ(w.ps->CurrentEatStatus, eat) << "no hunger while the dog is hidden";
}

TEST(PlayerStatusBars, AnEmptyBarOffersTheReviveOnce) {
    for (bool hunger : {true, false}) {
        SCOPED_TRACE(hunger ? "hunger" : "thirst");
        StatusWorld w;
        (hunger ? w.ps->CurrentEatStatus : w.ps->CurrentDrinkStatus) = -5;
        w.seconds(0.5f);
        // Only one of the two bars is emptied and the other stays near 1, so a product below 0.5
        // means the emptied one has passed the halfway mark in either case.
        EXPECT_LT(w.ps->eatFill() * w.ps->drinkFill(), 0.5f);
        EXPECT_FALSE(w.shown("RevivePanel"));
        w.seconds(2.f);
        EXPECT_TRUE(w.shown("RevivePanel"));
        EXPECT_FALSE(w.shown("FailurePanel"));
        EXPECT_FLOAT_EQ(w.engine.time().timeScale, 0.f);
        // A second QuestFail while the offer is up would end the attempt, so a bar that stays
        // empty must not report its failure again on each frame.
        w.seconds(2.f);
        EXPECT_TRUE(w.shown("RevivePanel")) << "the offer stays while it is shown";
        EXPECT_FALSE(w.shown("FailurePanel")) << "a shown revive panel is not failed again";
        EXPECT_FALSE(w.qm->Failed);
    }
}

// The images hold the bars' state: a fill set by someone else eases on from there, and a bar
// emptied by someone else, value and image, offers the revive on the very next frame.
TEST(PlayerStatusBars, TheBarImagesFillIsTheStateThatEasesAndEmpties) {
    for (bool hunger : {true, false}) {
        SCOPED_TRACE(hunger ? "hunger" : "thirst");
        StatusWorld w;
        Image* bar = hunger ? w.eatBar : w.drinkBar;
        bar->setFillAmount(0.5f);
        w.frames(1);
        // One frame covers the gap to the goal times 2.5 times the step. With a step of 0.02
        // seconds, for instance, 0.5 would become 0.525.
        EXPECT_NEAR(bar->fillAmount, 0.5f + 0.5f * 2.5f * w.engine.time().fixedDeltaTime, 1e-3f);
        EXPECT_FLOAT_EQ(hunger ? w.ps->eatFill() : w.ps->drinkFill(), bar->fillAmount);

        (hunger ? w.ps->CurrentEatStatus : w.ps->CurrentDrinkStatus) = 0;
        // With value and image both at zero there is nothing left to ease, so one frame is enough
        // for the offer.
        bar->setFillAmount(0);
        EXPECT_FALSE(w.shown("RevivePanel"));
        w.frames(1);
        EXPECT_TRUE(w.shown("RevivePanel"));
    }
}

TEST(PlayerStatusBars, AnEmptyBarWhileTheFailurePanelIsShownOpensNoRevive) {
    StatusWorld w;
    // A failure without a revive offer comes first; the empty bar after it must not cover the
    // failure panel with a new offer.
    w.qm->QuestFail(false);
    w.ps->CurrentEatStatus = -5;
    w.seconds(3.f);
    EXPECT_TRUE(w.shown("FailurePanel"));
    EXPECT_FALSE(w.shown("RevivePanel"));
}

TEST(PlayerStatusBars, ZeroCapacityReadsAsAnEmptyBar) {
    StatusWorld w;
    // Dividing by this capacity would give infinity, or NaN once the current value is 0 too. The
    // bar must read as empty instead, and so lead to the revive offer.
    w.ps->DrinkStatus = 0;
    w.seconds(3.f);
    EXPECT_FALSE(std::isnan(w.drinkBar->fillAmount));
    EXPECT_TRUE(w.shown("RevivePanel"));
}

}  // namespace
}  // namespace pb::game
