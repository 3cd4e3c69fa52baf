#include "game/menus/main_menu.h"

#include <gtest/gtest.h>

#include "platform/storage/database.h"
#include "platform/storage/pref_store.h"
#include "platform/storage/wallet_store.h"
#include "test_world.h"

namespace pb::game {
namespace {

struct MenuWorld : pb::test::TestWorld {
    MenuWorld() : db(dataDir.path() / "prefs.db", engine.log()), prefs(db), wallet(db) {
        engine.setService<PrefStore>(&prefs);
        engine.setService<WalletStore>(&wallet);
    }
    Database db;
    PrefStore prefs;
    WalletStore wallet;
};

TEST(ModeTuriningon, CityButtonFollowsTheUnlockFlagWheneverShown) {
    struct Case {
        int flag;
        bool usable, lockShown;
    };
    for (Case c : {Case{1, true, false}, Case{0, false, true}, Case{7, true, true}}) {
        SCOPED_TRACE(c.flag);
        MenuWorld w;
        w.prefs.setInt("IsUnlockcityMode", c.flag);
        GameObject& panel = w.make<>("ModePanel");
        panel.setActive(false);
        GameObject& city = w.make<Button, ModeTuriningon>("City", &panel.transform());
        GameObject& lock = w.make<Text>("Lock", &city.transform());
        city.getComponent<ModeTuriningon>()->TimeText = lock.getComponent<Text>();
        panel.setActive(true);
        EXPECT_EQ(city.getComponent<Button>()->interactable, c.usable);
        EXPECT_EQ(lock.activeSelf(), c.lockShown);
    }
}

TEST(MainMenu, TheVideoButtonAddsAThousandCoinsEachPress) {
    MenuWorld w;
    auto* menu = w.make<MainMenu>("Menu").getComponent<MainMenu>();
    menu->WatchVideo();
    menu->WatchVideo();
    EXPECT_EQ(w.wallet.getFunds("coins"), 2000);
}

}  // namespace
}  // namespace pb::game
