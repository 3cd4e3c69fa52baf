// Claiming a day's prize pays it whole, shows it, and schedules tomorrow's notification.
#include "services/daily_rewards_interface.h"

#include <gtest/gtest.h>

#include "platform/sdk/notifications.h"
#include "platform/storage/database.h"
#include "platform/storage/pref_store.h"
#include "platform/storage/wallet_store.h"
#include "services/my_notifications.h"
#include "test_world.h"

namespace pb::game {
namespace {

// Members are built in declaration order, after the base has made the data folder, log and engine.
// The database must come before the two stores that are constructed on it, and it outlives them
// when the world goes.
struct RewardWorld : test::TestWorld {
    Database db{dataDir.path() / "prefs.db", log()};
    PrefStore prefs{db};
    // Coins start at zero, so a later balance is exactly what the claim paid.
    WalletStore wallet{db, {{"coins", 0}}};
    Notifications notes{engine, {}};
    DailyRewardsInterface* ui = nullptr;
    MyNotifications* my = nullptr;
    // The stores are registered as services before the components are made, and the closing frame
    // runs once every field is filled in.
    RewardWorld() {
        engine.setService<PrefStore>(&prefs);
        engine.setService<WalletStore>(&wallet);
        GameObject& panel = make<>("Panel");
        // Starts hidden, so finding it active later proves that the claim opened it.
        panel.setActive(false);
        GameObject& root = make<DailyRewardsInterface, Image, Text>("Rewards");
        ui = root.getComponent<DailyRewardsInterface>();
        ui->panelReward = &panel;
        ui->imageReward = root.getComponent<Image>();
        ui->textItem = root.getComponent<Text>();
        const char* units[] = {"coins", "City", "coins", "Hat", "coins", "Fur", "Glasses"};
        const int amounts[] = {100, 0, 100, 0, 250, 0, 0};
        // Index d holds the prize of day d + 1: day 5 reads index 4, which is 250 coins.
        for (int d = 0; d < 7; ++d) ui->prizes.push_back({units[d], amounts[d], SpriteRef("coin")});
        my = make<MyNotifications>("Notes").getComponent<MyNotifications>();
        my->GameName = "Pawbound";
        // Slots here go by the day number itself, not one less: slot 1 serves day 1 and slot 3
        // serves day 3, while slot 2 is empty.
        my->PerDayNotification = {"", "after one", "", "after three", "", "", "", ""};
        frames(1);
    }
    // This body runs before the base destroys the engine, so the static does not outlive the
    // component it points to.
    ~RewardWorld() { MyNotifications::ins = nullptr; }
};

TEST(DailyRewardsInterface, EachDayPaysItsPrizeAndShowsIt) {
    struct Case {
        int day;
        int64_t coins;
        const char* text;
        std::vector<const char*> owned;
    };
    const Case cases[] = {
        {1, 100, "100 coins!", {}},
        {2, 0, " City!", {"IsUnlockcityMode", "0Skins 1", "Line22"}},
        {3, 100, "100 coins!", {}},
        {4, 0, " Hat!", {"0Hats 3", "1Hats 3"}},
        {5, 250, "250 coins!", {}},
        {6, 0, " Fur!", {"1Skins 5"}},
        {7, 0, " Glasses!", {"0Glasses 1", "1Glasses 1", "2Glasses 1", "3Glasses 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        // A new world for each case, since coins and owned keys would otherwise carry over from
        // the day before.
        RewardWorld w;
        w.ui->OnClaimPrize(c.day);
        EXPECT_EQ(w.wallet.getFunds("coins"), c.coins);
        EXPECT_EQ(w.ui->textItem->text, c.text);
        EXPECT_TRUE(w.ui->panelReward->activeSelf());
        for (const char* key : c.owned) EXPECT_EQ(w.prefs.getInt(key, 0), 1) << key;
        EXPECT_EQ(w.log().contains("claimedddddd"), c.day == 1);
    }
}

TEST(DailyRewardsInterface, TomorrowsNotificationFollowsOnlyADayWithAText) {
    for (int d : {1, 2, 3}) {
        SCOPED_TRACE(d);
        RewardWorld w;
        w.ui->OnClaimPrize(d);
        const bool text = d == 1 || d == 3;
        // Asserted, not merely expected, because the lines below index the first entry.
        ASSERT_EQ(w.notes.scheduled().size(), text ? 1u : 0u);
        if (text) {
            EXPECT_EQ(w.notes.scheduled()[0].data, "On Day " + std::to_string(d));
            EXPECT_EQ(w.notes.scheduled()[0].largeIcon, "icon_0");
            EXPECT_EQ(w.notes.scheduled()[0].title, "Pawbound");
        }
    }
    RewardWorld w;
    w.my->TestingMode = true;
    // Read before the claim, so the difference is the delay plus the time the call took, which the
    // two-second tolerance absorbs.
    const int64_t before = Notifications::wallClock();
    w.ui->OnClaimPrize(1);
    ASSERT_EQ(w.notes.scheduled().size(), 1u);
    EXPECT_NEAR(static_cast<double>(w.notes.scheduled()[0].dueAt - before), 60, 2)
        << "a minute in testing mode";
}

TEST(DailyRewardsInterface, AMissingPrizeOrPopUpPaysNothing) {
    RewardWorld w;
    // Seven prizes are loaded, so 8 and 0 are the nearest days outside the range at either end.
    w.ui->OnClaimPrize(8);
    w.ui->OnClaimPrize(0);
    // Day 1 would pay 100 coins with the panel in place, so a zero balance shows that nothing is
    // paid without it.
    w.ui->panelReward = nullptr;
    w.ui->OnClaimPrize(1);
    EXPECT_EQ(w.wallet.getFunds("coins"), 0);
    EXPECT_TRUE(w.notes.scheduled().empty());
}

}  // namespace
}  // namespace pb::game
