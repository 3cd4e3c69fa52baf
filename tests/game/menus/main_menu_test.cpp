/*
 * Checks the menu side of the game headlessly: the city button's lock, the coin reward, outgoing
 * links, the delayed scene load and the switch between menu and hub. A test builds a world whose
 * preferences and wallet share one temporary database, adds the component to be tested, then
 * either calls its methods directly or advances simulated time. Results are read back from object
 * state, the wallet, the event log or a recording scene service. Services and preferences have to
 * be in place before the component that reads them runs, so tests set these up first.
 */
#include "game/menus/main_menu.h"

#include <gtest/gtest.h>

#include "ads/ads_sequence.h"
#include "game/menus/game_start_point.h"
#include "game/menus/loading.h"
#include "platform/sdk/application.h"
#include "platform/storage/database.h"
#include "platform/storage/pref_store.h"
#include "platform/storage/wallet_store.h"
#include "test_world.h"

namespace pb::game {
namespace {

// Members are built in declaration order after the base, so the data directory and engine exist
// before db opens its file, and db exists before the two stores that are constructed on it. Moving
// db below them would hand them an unbuilt database.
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
    // Flag 7 shows that two separate conditions are at work: the button is usable for 1 and 7 but
    // not 0, while the lock disappears for 1 and stays for 7.
    for (Case c : {Case{1, true, false}, Case{0, false, true}, Case{7, true, true}}) {
        SCOPED_TRACE(c.flag);
        MenuWorld w;
        w.prefs.setInt("IsUnlockcityMode", c.flag);
        GameObject& panel = w.make<>("ModePanel");
        // The panel stays hidden while the button is assembled, so TimeText is already wired when
        // showing the panel makes the component read the flag.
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

TEST(MainMenu, StoreLinksComeFromTheAdConfigurationWhenItHasThem) {
    MenuWorld w;
    HeadlessApplication app(w.log());
    w.engine.setService<Application>(&app);
    auto* menu = w.make<MainMenu>("Menu").getComponent<MainMenu>();
    // With no ad configuration set up yet, the first two presses fall back to the menu's own link
    // and the game's store page.
    menu->moreGamesLink = "https://example.org/maker";
    menu->moregames();
    menu->RateNow();
    EXPECT_TRUE(w.log().containsEvent("open link https://example.org/maker"));
    EXPECT_TRUE(
        w.log().containsEvent("open link https://play.google.com/store/apps/details?id=com.pawbound.game"));
    auto* ads = w.make<AdsSequence>("Ads").getComponent<AdsSequence>();
    AdsSequence::instance = ads;
    ads->moreURL = "https://example.org/more";
    ads->rateURL = "https://example.org/rate";
    menu->moregames();
    menu->RateNow();
    // The static pointer outlives this test while the component belongs to w, so it is cleared
    // before w goes away.
    AdsSequence::instance = nullptr;
    EXPECT_TRUE(w.log().containsEvent("open link https://example.org/more"));
    EXPECT_TRUE(w.log().containsEvent("open link https://example.org/rate"));
}

}  // namespace
}  // namespace pb::game

namespace pb::game {
namespace {

// Stands in for real scene loading and records the requests in order. An index is written with a
// leading #, so a load by number cannot pass for a load by name.
struct LoadRequests : SceneControl {
    void loadScene(const std::string& name) override { requests.push_back(name); }
    void loadScene(int index) override { requests.push_back("#" + std::to_string(index)); }
    void reloadActiveScene() override { requests.push_back("reload"); }
    std::string activeSceneName() const override { return "Loading"; }
    std::vector<std::string> requests;
};

TEST(Loading, OpensTheChosenWorldsSceneAfterTwoSecondsAtAnyStep) {
    struct Case {
        const char* mode;
        // The match is case-sensitive: "City" opens CityMode, "city" falls back to GamePlay. An
        // empty mode means the preference is not written at all.
        const char* scene;
    } cases[] = {{"", "GamePlay"}, {"Village", "GamePlay"}, {"City", "CityMode"}, {"city", "GamePlay"}};
    for (float step : {0.02f, 1.f / 60.f})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.mode) + " at step " + std::to_string(step));
            MenuWorld w;
            w.step = step;
            LoadRequests scenes;
            w.engine.setService<SceneControl>(&scenes);
            if (*c.mode) w.prefs.setString("Mode", c.mode);
            w.make<loading>("Loading");
            // The two waits bracket the delay: nothing at 1.95 s, exactly one request by 2.05 s.
            w.seconds(1.95);
            EXPECT_TRUE(scenes.requests.empty());
            w.seconds(0.1);
            EXPECT_EQ(scenes.requests, std::vector<std::string>{c.scene});
        }
}

TEST(LoadingPanel, SetsTheTimeScaleBackAndGoesAfterSevenSeconds) {
    for (float step : {0.02f, 1.f / 60.f}) {
        MenuWorld w;
        w.step = step;
        // Starting from a stopped clock proves that the panel restores the scale itself; otherwise
        // its seven seconds of game time would not pass.
        w.engine.time().timeScale = 0;
        Ref<GameObject> panel = &w.make<loadingPanel>("LoadingPanel");
        w.frames(1);
        EXPECT_EQ(w.engine.time().timeScale, 1.f);
        // Together with the first frame this stays just under 7 s; the next 0.2 s crosses it. The
        // Ref turns false once the panel is destroyed.
        w.seconds(6.9);
        EXPECT_TRUE(panel) << step;
        w.seconds(0.2);
        EXPECT_FALSE(panel) << step;
    }
}

TEST(GameStartPoint, SwitchesBetweenTheMenuAndTheHub) {
    MenuWorld w;
    auto& menu = w.make("MainMenuPanel");
    auto& hub = w.make("Hub");
    hub.setActive(false);
    auto& start = *w.make<gameStartPoint>("Start").getComponent<gameStartPoint>();
    start.MainMenu = &menu;
    start.InApp = &hub;
    w.frames(1);
    start.gotoInApp();
    EXPECT_FALSE(menu.activeSelf());
    EXPECT_TRUE(hub.activeSelf());
    start.gotoMainMenu();
    EXPECT_TRUE(menu.activeSelf());
    EXPECT_FALSE(hub.activeSelf());
}

}  // namespace
}  // namespace pb::game
