/*
 * Handles the main menu's presses and the state of the city-mode button. Services are looked up at
 * each use, and a press whose service is absent opens, quits or pays nothing. The city button
 * reads its unlock flag from the preferences whenever it is enabled, so an unlock stored meanwhile
 * shows the next time.
 */
#include "game/menus/main_menu.h"

#include "ads/ads_sequence.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/sdk/application.h"
#include "platform/storage/pref_store.h"
#include "platform/storage/wallet_store.h"

namespace pb::game {

// The ad configuration's links win over the menu's own once it has brought them.
void MainMenu::moregames() {
    Application* app = engine().service<Application>();
    if (!app) return;
    // Read at each press, so a link that arrives after the menu opened is still used.
    const AdsSequence* ads = AdsSequence::instance;
    app->openUrl(ads && !ads->moreURL.empty() ? ads->moreURL : moreGamesLink);
}

void MainMenu::RateNow() {
    Application* app = engine().service<Application>();
    if (!app) return;
    const AdsSequence* ads = AdsSequence::instance;
    // The fallback is built from the running app's own package id, so it needs no configured link.
    app->openUrl(ads && !ads->rateURL.empty()
                     ? ads->rateURL
                     : "https://play.google.com/store/apps/details?id=" + app->packageId());
}

void MainMenu::Exityes() {
    if (Application* app = engine().service<Application>()) app->quit();
}

void MainMenu::WatchVideo() {
    getReward();
}

void MainMenu::getReward() {
    if (WalletStore* w = engine().service<WalletStore>()) w->increaseFunds("coins", kVideoCoins);
    // Logged even without a wallet, so the event alone does not prove that coins were added.
    engine().log().event("menu coins +" + std::to_string(kVideoCoins));
}

void ModeTuriningon::Awake() {
    if (!btn) btn = gameObject().getComponent<Button>();
}

// A flag of 0, also the result without a store, disables the button and shows TimeText; 1 does the
// reverse. With another value, both stay as they were.
void ModeTuriningon::OnEnable() {
    PrefStore* p = engine().service<PrefStore>();
    const int unlocked = p ? p->getInt("IsUnlockcityMode", 0) : 0;
    if (unlocked != 0 && unlocked != 1) return;
    if (btn) btn->interactable = unlocked == 1;
    if (TimeText) TimeText->gameObject().setActive(unlocked == 0);
}

static const bool menuRegistered = registerComponent<MainMenu>("MainMenu", [](TypeBuilder<MainMenu>& t) {
    t.field("moreGamesLink", &MainMenu::moreGamesLink);
    t.op("moregames", &MainMenu::moregames)
        .op("RateNow", &MainMenu::RateNow)
        .op("Exityes", &MainMenu::Exityes)
        .op("WatchVideo", &MainMenu::WatchVideo)
        .op("getReward", &MainMenu::getReward)
        .op("play", &MainMenu::play);
});

static const bool modeRegistered =
    registerComponent<ModeTuriningon>("ModeTuriningon", [](TypeBuilder<ModeTuriningon>& t) {
        t.field("TimeText", &ModeTuriningon::TimeText)
            .field("btn", &ModeTuriningon::btn)
            .field("time", &ModeTuriningon::time);
    });

// CurrentScene is an enum whose value names are listed in the header's EnumNames; a new ScreenName
// value needs an entry there too.
static const bool screenRegistered = registerComponent<SettingScreenName>(
    "SettingScreenName",
    [](TypeBuilder<SettingScreenName>& t) { t.field("CurrentScene", &SettingScreenName::CurrentScene); });

}  // namespace pb::game
