/*
 * Presses the buttons of the shop and main menu by calling the hub's methods, then checks the
 * saved values, coins, panels and scene requests that result. HubWorld joins real stores on a
 * database file with scripted videos, a headless application and a scene recorder. A test creates
 * the world, sets the coins if it needs them, calls build() once and then acts on the hub it
 * returns. Texture changes take time, so those tests run at two frame lengths.
 */
#include <gtest/gtest.h>

#include <map>

#include "game/store/inappurchase.h"
#include "platform/sdk/application.h"
#include "platform/sdk/rewarded_video.h"
#include "platform/storage/database.h"
#include "platform/storage/pref_store.h"
#include "platform/storage/wallet_store.h"
#include "test_world.h"

namespace pb::game {
namespace {

// Records loads by name only. A load by index or a reload leaves no trace in the list.
class Scenes : public SceneControl {
  public:
    void loadScene(const std::string& n) override { loads.push_back(n); }
    void loadScene(int) override {}
    void reloadActiveScene() override {}
    std::string activeSceneName() const override { return "MainMenu"; }
    std::vector<std::string> loads;
};

// Member order matters: prefs and wallet are built on db, so db is declared first and destroyed
// after them.
struct HubWorld : pb::test::TestWorld {
    explicit HubWorld(float frameStep = kFrame)
        : db(dataDir.path() / "prefs.db", engine.log()),
          prefs(db),
          wallet(db, {{"coins", 0}}),
          app(engine.log()) {
        step = frameStep;
        engine.setService<PrefStore>(&prefs);
        engine.setService<WalletStore>(&wallet);
        engine.setService<SceneControl>(&scenes);
        engine.setService<RewardedVideoProvider>(&videos);
        engine.setService<Application>(&app);
    }
    inappurchase& build() {
        hub = make<inappurchase>("Hub").getComponent<inappurchase>();
        // The panels start hidden, so an active one was opened by the hub. Tests must use exactly
        // these names, since operator[] on the map adds a null pointer for any other.
        for (const char* n : {"Buy", "BuyPnl", "PlayBtn", "Unlock", "FreeMode", "WatchVideo", "Exit"}) {
            panels[n] = &make<>(n);
            panels[n]->setActive(false);
        }
        hub->buyy = panels["Buy"];
        hub->BuyPnl = panels["BuyPnl"];
        hub->playbtn = panels["PlayBtn"];
        hub->UnlockFM_Btn = panels["Unlock"];
        hub->FM_Btn = panels["FreeMode"];
        hub->watchVideoPanel = panels["WatchVideo"];
        hub->ExitPnl = panels["Exit"];
        hub->scoretxt = make<Text>("Score").getComponent<Text>();
        hub->FM_AdsLeft = make<Text>("AdsLeft").getComponent<Text>();
        hub->Playerprice = make<Text>("Price").getComponent<Text>();
        PlayerIAP& d = hub->playerData[0];
        d.Player = &make<>("TurntableDog");
        body = make<Material>("Body").getComponent<Material>();
        d.PlayerBody = make<MeshRenderer>("BodyMesh").getComponent<MeshRenderer>();
        // The mesh and the test share this material, so w.body shows which texture the dog wears.
        d.PlayerBody->material = body;
        // Names and prices match by place: place 2 is FurGold at 500. The texture name is also the
        // key under which its ownership is saved.
        d.P_BodyTexture = {"FurBrown", "FurSpots", "FurGold"};
        d.texturePrices = {0, 200, 500};
        for (int i = 0; i < 3; ++i) {
            d.Hats.push_back(&make<>("Hat" + std::to_string(i)));
            d.Glasses.push_back(&make<>("Glasses" + std::to_string(i)));
        }
        // Place 0 costs nothing; it is the item owned from the start.
        d.HatsPrices = {0, 300, 400};
        d.GlassesPrices = {0, 150, 250};
        // Gives the hub its start-up frame, after which the first item of each kind is saved as
        // owned.
        frames(1);
        return *hub;
    }

    Database db;
    PrefStore prefs;
    WalletStore wallet;
    Scenes scenes;
    ScriptedRewardedVideo videos;
    HeadlessApplication app;
    inappurchase* hub = nullptr;
    Material* body = nullptr;
    std::map<std::string, GameObject*> panels;
};

TEST(Hub, BuysAHatWithCoinsAndWearsAnOwnedOneForNothing) {
    HubWorld w;
    w.wallet.setFunds("coins", 1000);
    auto& hub = w.build();
    EXPECT_EQ(w.prefs.getInt("Hat0"), 1);  // the first of each kind is owned
    hub.ChooseHat(1);
    EXPECT_TRUE(w.panels["Buy"]->activeSelf());
    hub.openbuyy();
    // Hat 1 costs 300, so 1000 becomes 700.
    EXPECT_EQ(w.wallet.getFunds("coins"), 700);
    EXPECT_EQ(w.prefs.getInt("Hat1"), 1);
    EXPECT_EQ(w.prefs.getInt("setHat"), 1);
    // Leaves hat 1 and returns to it, so that it is chosen again, this time as an owned hat.
    hub.ChooseHat(0);
    hub.ChooseHat(1);
    EXPECT_FALSE(w.panels["Buy"]->activeSelf());
    hub.openbuyy();  // a bound buy button pressed on an owned hat
    EXPECT_EQ(w.wallet.getFunds("coins"), 700);
}

TEST(Hub, PaysWithExactlyThePriceAndOffersAVideoOneCoinShort) {
    // Glasses 1 cost 150. The exact sum must be enough and leave 0, while 149 must buy nothing and
    // stay untouched.
    for (int64_t coins : {150, 149}) {
        SCOPED_TRACE(coins);
        HubWorld w;
        w.wallet.setFunds("coins", coins);
        auto& hub = w.build();
        hub.ChooseGlasses(1);
        hub.openBuyPnl();
        hub.openbuyy();
        const bool bought = coins == 150;
        EXPECT_EQ(w.wallet.getFunds("coins"), bought ? 0 : coins);
        EXPECT_EQ(w.prefs.getInt("Glasses1"), bought ? 1 : 0);
        EXPECT_EQ(w.panels["WatchVideo"]->activeSelf(), !bought);
        // The purchase panel closes in both cases, whether the glasses were bought or the video
        // was offered.
        EXPECT_FALSE(w.panels["BuyPnl"]->activeSelf());
    }
}

TEST(Hub, BuysTheTextureOnOfferEvenInsideTheChange) {
    for (float step : {0.02f, 1.f / 60.f}) {
        HubWorld w(step);
        w.wallet.setFunds("coins", 1000);
        auto& hub = w.build();
        // Glasses for 150 are chosen first and a texture for 500 after them. The later choice is
        // the one on offer: 500 coins remain, where buying the glasses would have left 850.
        hub.ChooseGlasses(1);
        hub.ChooseTexture(2);
        w.seconds(0.2f);
        EXPECT_EQ(w.body->mainTexture, "FurBrown");  // still turning
        hub.openbuyy();
        EXPECT_EQ(w.wallet.getFunds("coins"), 500);
        EXPECT_EQ(w.prefs.getInt("FurGold"), 1);
        EXPECT_EQ(w.prefs.getInt("FurSpots"), 0);
        EXPECT_EQ(w.prefs.getInt("setTexture"), 2);
        // Buying puts the texture on at once, without waiting for the rest of the change.
        EXPECT_EQ(w.body->mainTexture, "FurGold");
        // 0.8 s after the choice, well past the 0.4 s change, so a change still pending from
        // before the purchase would have landed by now.
        w.seconds(0.6f);
        EXPECT_EQ(w.body->mainTexture, "FurGold");
        EXPECT_EQ(hub.textureNo, 2);
    }
}

TEST(Hub, TextureChangeLandsAfterFourTenthsOfASecondAndWrapsAround) {
    for (float step : {0.02f, 1.f / 60.f}) {
        HubWorld w(step);
        auto& hub = w.build();
        // One step back from texture 0 wraps to 2, the last of three. The offer moves at once,
        // while the body keeps its old texture until the change lands.
        hub.Previous();
        EXPECT_EQ(hub.offeredTexture(), 2);
        // The two waits end at 0.38 s and 0.42 s, on either side of 0.4 s.
        w.seconds(0.38f);
        EXPECT_EQ(w.body->mainTexture, "FurBrown");
        w.seconds(0.04f);
        EXPECT_EQ(w.body->mainTexture, "FurGold");
        hub.Next();
        EXPECT_EQ(hub.offeredTexture(), 0);
    }
}

TEST(Hub, FiveCompletedVideosUnlockFreeRoaming) {
    HubWorld w;
    auto& hub = w.build();
    for (int i = 1; i <= 5; ++i) {
        // The argument picks the reward: 1 counts towards free roaming, 0 pays coins.
        hub.watchVideo(1);
        ASSERT_TRUE(w.videos.finish(AdResult::Completed));
        // One video short, the lock must still be there; the fifth swaps the two buttons.
        if (i == 4) {
            EXPECT_EQ(hub.FM_AdsLeft->text, "4 / 5");
            EXPECT_TRUE(w.panels["Unlock"]->activeSelf());
            EXPECT_FALSE(w.panels["FreeMode"]->activeSelf());
        }
    }
    EXPECT_EQ(w.prefs.getInt("FM_Ads"), 5);
    EXPECT_FALSE(w.panels["Unlock"]->activeSelf());
    EXPECT_TRUE(w.panels["FreeMode"]->activeSelf());
}

TEST(Hub, OnlyARequestedVideoPaysAndOnlyOnce) {
    HubWorld w;
    w.wallet.setFunds("coins", 10);
    auto& hub = w.build();
    hub.ifVideoWatched();  // never requested
    EXPECT_EQ(w.wallet.getFunds("coins"), 10);
    hub.watchVideo(0);
    ASSERT_TRUE(w.videos.finish(AdResult::Cancelled));
    EXPECT_EQ(w.wallet.getFunds("coins"), 10);
    // The cancelled video used up its request, so a new one is needed before anything can be paid.
    hub.watchVideo(0);
    ASSERT_TRUE(w.videos.finish(AdResult::Completed));
    hub.ifVideoWatched();  // a second payment of the same video
    // 10 + 1000: one payment from three chances, as the call without a request and the repeated
    // call add nothing.
    EXPECT_EQ(w.wallet.getFunds("coins"), 1010);
    w.frames(1);
    EXPECT_EQ(hub.scoretxt->text, "1010");
}

TEST(Hub, PlayResetsTheDailyMissionAndMenusLoadTheirScenes) {
    HubWorld w;
    auto& hub = w.build();
    w.prefs.setInt("DM_Progress", 1);
    hub.play();
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(w.prefs.getInt("DM_Progress", -1), 0);
    hub.openChooseGame();  // tutorial not done: straight to the levels
    hub.chooseWorld(7);    // no such world: stays
    EXPECT_EQ(w.prefs.getInt("World"), 7);
    // play() asks for Loading and openChooseGame() for LevelSelection. chooseWorld(7) saves its
    // number but adds no load.
    EXPECT_EQ(w.scenes.loads, (std::vector<std::string>{"Loading", "LevelSelection"}));
}

TEST(Hub, SoundToggleAndQuit) {
    HubWorld w;
    auto& hub = w.build();
    hub.volumeBtn = w.make<Image>("Vol").getComponent<Image>();
    // Place 0 is the muted picture and place 1 the one with sound. Sound starts on, so the first
    // toggle mutes it.
    hub.volImg = {"muted", "sound"};
    hub.triggerAudio();
    EXPECT_EQ(w.app.listenerVolume, 0.f);
    EXPECT_EQ(hub.volumeBtn->sprite, "muted");
    hub.triggerAudio();
    EXPECT_EQ(w.app.listenerVolume, 1.f);
    EXPECT_EQ(hub.volumeBtn->sprite, "sound");
    hub.Exityes();
    // The headless application only notes the request, so the test can go on and ask for it.
    EXPECT_TRUE(w.app.quitRequested());
}

}  // namespace
}  // namespace pb::game
