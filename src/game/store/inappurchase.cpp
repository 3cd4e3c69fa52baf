/*
 * Runs the menu hub from button calls, with the PrefStore and the wallet as its lasting state.
 * Choosing an item previews it, shows its price and lets offerOwned switch between the play and
 * buy buttons; openbuyy then turns the current preview into a kind and an index for buy. Ownership
 * is a flag saved under the item's own name, while the worn item is an index under a separate key.
 * A video request runs through watchVideo and its callback to ifVideoWatched, which pays according
 * to the purpose stored in adVal. Start has to load the saved video count before the free roaming
 * buttons are refreshed.
 */
#include "game/store/inappurchase.h"

#include "game/quests/saved_keys.h"
#include "game/store/purchase.h"
#include "platform/core/engine.h"
#include "platform/core/shared_statics.h"
#include "platform/core/show_hide.h"
#include "platform/core/type_builder.h"
#include "platform/input/input.h"
#include "platform/sdk/application.h"
#include "platform/sdk/rewarded_video.h"
#include "platform/storage/pref_store.h"
#include "platform/storage/wallet_store.h"

namespace pb::game {

namespace {

enum Kind { kTexture, kHat, kGlasses };

// Bounds-checked access: a negative index or one past the end gives nullptr instead of undefined
// behaviour. The pointer leads into the vector, so it must not be kept across a change to the
// list.
template <class T>
const T* at(const std::vector<T>& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? &v[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

// Gives nullptr when p is outside playerData, so callers test the result before they use it.
PlayerIAP* inappurchase::dog() {
    return p >= 0 && static_cast<size_t>(p) < playerData.size() ? &playerData[static_cast<size_t>(p)]
                                                                : nullptr;
}

void inappurchase::load(const char* scene) {
    if (SceneControl* s = engine().scenes()) s->loadScene(scene);
}

void inappurchase::Start() {
    ins = this;
    show(playbtn);
    hide(buyy);
    PrefStore* prefs = engine().service<PrefStore>();
    WalletStore* wallet = engine().service<WalletStore>();
    // The worn choices start again from index 0 on each Start; the ownership flags are separate
    // keys and stay.
    for (const char* k : {keys::SetHat, "setP", keys::SetTexture, keys::SetGlasses})
        if (prefs) prefs->setInt(k, 0);
    p = textureNo = HatNo = GlassesNo = offeredTexture_ = 0;
    scorecount = wallet ? wallet->getFunds("coins") : 0;
    if (scoretxt) scoretxt->text = std::to_string(scorecount);
    if (PlayerIAP* d = dog()) {
        show(d->Player);
        if (!d->P_BodyTexture.empty() && d->PlayerBody && d->PlayerBody->material)
            d->PlayerBody->material->setMainTexture(d->P_BodyTexture[0]);
        // The first texture, hat and glasses are marked as owned without payment, so going back to
        // index 0 offers play, not a purchase. The key is the item's name, so renaming an item
        // loses its saved ownership.
        if (prefs) {
            if (!d->P_BodyTexture.empty()) prefs->setInt(d->P_BodyTexture[0], 1);
            if (!d->Hats.empty() && d->Hats[0]) prefs->setInt(d->Hats[0]->name(), 1);
            if (!d->Glasses.empty() && d->Glasses[0]) prefs->setInt(d->Glasses[0]->name(), 1);
        }
    }
    // The flag is set as the panel opens, so the panel appears by itself once. If no panel is
    // assigned, the flag stays 0.
    if (prefs && prefs->getInt("Lang", 0) == 0 && languagePnl) {
        show(languagePnl);
        prefs->setInt("Lang", 1);
    }
    // Must come before UpdateFreeModeStatus, which writes FM_Ads back to the store and would
    // otherwise replace the saved count with 0.
    FM_Ads = prefs ? prefs->getInt("FM_Ads", 0) : 0;
    UpdateFreeModeStatus();
}

void inappurchase::Update() {
    if (Input* input = engine().service<Input>(); input && input->getKeyUp(KeyCode::Escape))
        showIf(ExitPnl, !shown(ExitPnl));
    // The balance is read again every frame, so coins gained or spent elsewhere show up without a
    // notification.
    if (WalletStore* wallet = engine().service<WalletStore>()) scorecount = wallet->getFunds("coins");
    if (scoretxt) scoretxt->text = std::to_string(scorecount);
}

void inappurchase::OnDestroy() {
    // If another hub has already put itself in ins, destroying this one must not clear that
    // pointer.
    if (ins == this) ins = nullptr;
}

// Saves the count and then picks the button that matches it. With 5 videos needed, a count of 4
// shows "4 / 5" and the unlock button, while 5 passes the test (5 > 4) and shows the free roaming
// button.
void inappurchase::UpdateFreeModeStatus() {
    if (PrefStore* prefs = engine().service<PrefStore>()) prefs->setInt("FM_Ads", FM_Ads);
    if (FM_Ads > kFreeModeVideos - 1) {
        hide(UnlockFM_Btn);
        show(FM_Btn);
    } else {
        show(UnlockFM_Btn);
        hide(FM_Btn);
        if (FM_AdsLeft) FM_AdsLeft->text = std::to_string(FM_Ads) + " / " + std::to_string(kFreeModeVideos);
    }
}

void inappurchase::play() {
    PrefStore* prefs = engine().service<PrefStore>();
    if (prefs && prefs->getInt(keys::DM_Progress, 0) == 1) prefs->setInt(keys::DM_Progress, 0);
    load("Loading");
}

void inappurchase::openChooseGame() {
    PrefStore* prefs = engine().service<PrefStore>();
    // Until the tutorial value is set, or when there is no store to ask, the choice panel is
    // skipped and level selection opens directly.
    if (!prefs || prefs->getInt(keys::Tutorial, 0) == 0) {
        load("LevelSelection");
        return;
    }
    show(ChooseGamePnl);
    UpdateFreeModeStatus();
}

void inappurchase::ChooseGame() {
    show(ChooseGamePnl);
}

void inappurchase::GoToFreeMode(int mode) {
    PrefStore* prefs = engine().service<PrefStore>();
    // Any nonzero mode is stored as 1, so readers of the key meet just 0 or 1.
    if (prefs) prefs->setInt(keys::FreeMode, mode != 0 ? 1 : 0);
    load(mode != 0 ? "Loading" : "LevelSelection");
}

void inappurchase::chooseWorld(int world) {
    // Choosing a world also switches free roaming off, so a value left by GoToFreeMode doesn't
    // carry over. The world is saved for any number, but only 0 and 1 load a scene.
    if (PrefStore* prefs = engine().service<PrefStore>()) {
        prefs->setInt("World", world);
        prefs->setInt(keys::FreeMode, 0);
    }
    if (world == 1)
        load("StuntsSelection");
    else if (world == 0)
        load("LevelSelection");
}

void inappurchase::GoToLevelSelection() {
    load("LevelSelection");
}
void inappurchase::GotoHome() {
    load("MainMenu");
}

// An owned item is saved as worn as soon as it is chosen. For one not owned nothing is saved, so
// the key keeps the last owned choice while the player is only previewing.
void inappurchase::offerOwned(bool owned, const char* key, int index) {
    showIf(buyy, !owned);
    showIf(playbtn, owned);
    if (owned)
        if (PrefStore* prefs = engine().service<PrefStore>()) prefs->setInt(key, index);
}

// Offers texture x at once but leaves the visible change to textureChange. An index outside the
// list changes nothing. Clearing both selection flags makes openbuyy treat the texture as the item
// on offer.
void inappurchase::ChooseTexture(int x) {
    PlayerIAP* d = dog();
    if (!d || !at(d->P_BodyTexture, x)) return;
    Hatselected = GlassesSelected = false;
    if (PlatefomAnimator) PlatefomAnimator->play("Move");
    offeredTexture_ = x;
    // An earlier change must be stopped first: left running, it would put on its own texture and
    // then set change_ to 0, losing the id of the newer change. Choosing 2 and then 3 within 0.4 s
    // shows only 3.
    if (change_) stopSequence(change_);
    change_ = startSequence(textureChange(x));
    // The price list may be shorter than the texture list; a missing entry shows 0, the same value
    // buy charges for it.
    const int* price = at(d->texturePrices, x);
    if (Playerprice) Playerprice->text = std::to_string(price ? *price : 0);
    PrefStore* prefs = engine().service<PrefStore>();
    offerOwned(prefs && prefs->getInt(d->P_BodyTexture[static_cast<size_t>(x)], 0) == 1, keys::SetTexture, x);
}

Sequence inappurchase::textureChange(int x) {
    co_await wait(0.4);
    textureNo = x;
    // The dog and the index are looked up again here because 0.4 s have passed since ChooseTexture
    // checked them.
    if (PlayerIAP* d = dog(); d && d->PlayerBody && d->PlayerBody->material && at(d->P_BodyTexture, x))
        d->PlayerBody->material->setMainTexture(d->P_BodyTexture[static_cast<size_t>(x)]);
    co_await wait(0.1);
    // Reached after 0.5 s in all; 0 means no change is running, so there is nothing for
    // ChooseTexture or buy to stop.
    change_ = 0;
}

void inappurchase::Next() {
    PlayerIAP* d = dog();
    if (!d || d->P_BodyTexture.empty()) return;
    const int n = static_cast<int>(d->P_BodyTexture.size());
    // Steps from the texture on offer, not from textureNo, which lags by 0.4 s; quick presses
    // therefore each advance by one. With 4 textures, 3 wraps to 0.
    ChooseTexture(offeredTexture_ + 1 >= n ? 0 : offeredTexture_ + 1);
}

void inappurchase::Previous() {
    PlayerIAP* d = dog();
    if (!d || d->P_BodyTexture.empty()) return;
    const int n = static_cast<int>(d->P_BodyTexture.size());
    // Wraps the other way: with 4 textures, 0 goes to 3.
    ChooseTexture(offeredTexture_ - 1 < 0 ? n - 1 : offeredTexture_ - 1);
}

// Previews a hat, owned or not, and marks it as what openbuyy will buy. Clearing GlassesSelected
// affects only that decision; glasses already on the dog stay visible.
void inappurchase::ChooseHat(int x) {
    PlayerIAP* d = dog();
    if (!d || !at(d->Hats, x)) return;
    Hatselected = true;
    GlassesSelected = false;
    // The old hat is hidden before the new one is shown, so choosing the same hat again leaves it
    // visible; the reverse order would hide it.
    if (auto* old = at(d->Hats, HatNo)) hide(*old);
    HatNo = x;
    show(d->Hats[static_cast<size_t>(x)]);
    const int* price = at(d->HatsPrices, x);
    if (Playerprice) Playerprice->text = std::to_string(price ? *price : 0);
    PrefStore* prefs = engine().service<PrefStore>();
    const auto& hat = d->Hats[static_cast<size_t>(x)];
    offerOwned(prefs && hat && prefs->getInt(hat->name(), 0) == 1, keys::SetHat, x);
}

// Works as ChooseHat does, with its own index and key, so a hat and glasses can be worn together.
void inappurchase::ChooseGlasses(int x) {
    PlayerIAP* d = dog();
    if (!d || !at(d->Glasses, x)) return;
    GlassesSelected = true;
    Hatselected = false;
    if (auto* old = at(d->Glasses, GlassesNo)) hide(*old);
    GlassesNo = x;
    show(d->Glasses[static_cast<size_t>(x)]);
    const int* price = at(d->GlassesPrices, x);
    if (Playerprice) Playerprice->text = std::to_string(price ? *price : 0);
    PrefStore* prefs = engine().service<PrefStore>();
    const auto& g = d->Glasses[static_cast<size_t>(x)];
    offerOwned(prefs && g && prefs->getInt(g->name(), 0) == 1, keys::SetGlasses, x);
}

void inappurchase::openbuyy() {
    // Each Choose method sets its own flag and clears the others, so the last item chosen decides;
    // with neither flag set it is the texture.
    const int kind = Hatselected ? kHat : GlassesSelected ? kGlasses : kTexture;
    const int index = kind == kHat ? HatNo : kind == kGlasses ? GlassesNo : offeredTexture_;
    buy(kind, index);
}

// Resolves the kind and index to an ownership key, a price and a worn key, then pays and records
// in one step. Any kind other than hat or glasses counts as a texture.
void inappurchase::buy(int kind, int index) {
    PlayerIAP* d = dog();
    PrefStore* prefs = engine().service<PrefStore>();
    if (!d || !prefs) return;
    std::string key;
    const int* price = nullptr;
    if (kind == kHat) {
        if (auto* h = at(d->Hats, index); h && *h) key = (*h)->name();
        price = at(d->HatsPrices, index);
    } else if (kind == kGlasses) {
        if (auto* g = at(d->Glasses, index); g && *g) key = (*g)->name();
        price = at(d->GlassesPrices, index);
    } else {
        if (auto* t = at(d->P_BodyTexture, index)) key = *t;
        price = at(d->texturePrices, index);
    }
    // An index outside the list or an unassigned object leaves the key empty, and the purchase
    // ends before any charge.
    if (key.empty()) return;
    const char* setKey = kind == kHat ? keys::SetHat : kind == kGlasses ? keys::SetGlasses : keys::SetTexture;
    // An owned item is worn again for nothing.
    const bool owned = prefs->getInt(key, 0) == 1;
    const int64_t charge = owned ? 0 : (price ? *price : 0);
    // Both keys are written inside the payment's transaction: if either setInt fails, the lambda
    // returns false and nothing is committed. An owned item takes the same path with a charge of
    // 0, so its worn index is still saved.
    PurchaseResult r = payAndRecord(engine(), "coins", charge,
                                    [&] { return prefs->setInt(key, 1) && prefs->setInt(setKey, index); });
    // Too few coins leads to the offer of a video in place of the buy panel. A failed save returns
    // below with the panels as they were, so the player can try again.
    if (r == PurchaseResult::TooFewFunds) {
        show(watchVideoPanel);
        hide(BuyPnl);
        return;
    }
    if (r != PurchaseResult::Bought) return;
    show(playbtn);
    hide(buyy);
    hide(BuyPnl);
    if (WalletStore* wallet = engine().service<WalletStore>()) scorecount = wallet->getFunds("coins");
    if (kind == kTexture) {
        // The texture bought is the one on offer; put it on now rather than after the change.
        if (change_) stopSequence(change_);
        // The stopped change can no longer do its last steps, so its id, textureNo and the
        // material are set here instead.
        change_ = 0;
        textureNo = index;
        if (d->PlayerBody && d->PlayerBody->material) d->PlayerBody->material->setMainTexture(key);
    }
    // Wearing an owned item again is not logged as a purchase.
    if (!owned) {
        if (kind == kHat) engine().log().info("hat --> " + key);
        if (kind == kGlasses) engine().log().info("Glasses --> " + key);
        engine().log().event("hub bought " + key + " for " + std::to_string(charge) + " coins");
    }
}

void inappurchase::openBuyPnl() {
    show(BuyPnl);
}
void inappurchase::BuyLater() {
    hide(BuyPnl);
    show(buyy);
}
void inappurchase::close() {
    show(buyy);
    hide(playbtn);
}
void inappurchase::ifVideoNotWatched() {
    close();
}
void inappurchase::getCoins() {
    show(watchVideoPanel);
}
void inappurchase::NowatchVideo() {
    if (shown(watchVideoPanel)) hide(watchVideoPanel);
}

// Stores what the video is for (1 counts towards free roaming, 0 pays coins) and marks a payment
// as pending in ad. With no provider the mark is removed at once, so nothing stays payable.
void inappurchase::watchVideo(int purpose) {
    adVal = purpose;
    ad = 1;
    auto* videos = engine().service<RewardedVideoProvider>();
    if (!videos) {
        engine().log().warning("no rewarded video provider; the hub's video is not shown");
        ad = 0;
        return;
    }
    // Each request takes a new id, and the callback compares its copy with the current one: if
    // request 2 starts while 1 is open, the result of 1 is ignored.
    const int id = ++videoRequest_;
    // The result may arrive after the hub is destroyed, so the callback holds a Ref and tests it
    // before touching any member.
    Ref<inappurchase> self(this);
    videos->requestRewardedVideo(kRewardedPlacement, [self, id](AdResult result) {
        // A later request replaces an earlier one: only the last video asked for may pay.
        if (!self || self->videoRequest_ != id) return;
        if (result == AdResult::Completed) {
            self->ifVideoWatched();
        } else {
            self->ad = 0;
            self->videoRequest_ = 0;
            self->ifVideoNotWatched();
        }
    });
}

void inappurchase::ifVideoWatched() {
    NowatchVideo();
    // Paid once per requested video; a press with nothing pending pays nothing.
    if (ad != 1) return;
    // Cleared before paying, so a second call finds ad at 0 and returns. Resetting videoRequest_
    // also makes a late callback for this video fail its id check.
    ad = 0;
    videoRequest_ = 0;
    if (adVal == 1) {
        ++FM_Ads;
        UpdateFreeModeStatus();
        engine().log().event("hub free roaming video " + std::to_string(FM_Ads) + " / 5");
    } else if (adVal == 0) {
        if (WalletStore* wallet = engine().service<WalletStore>()) {
            // The shown score changes only if the wallet returns a new balance; a failed increase
            // leaves it alone.
            if (auto balance = wallet->increaseFunds("coins", kVideoCoins)) scorecount = *balance;
        }
        engine().log().event("hub video coins +" + std::to_string(kVideoCoins));
    }
}

// Any volume above 0 counts as on: 0.5 goes to 0, and the next press gives 1, not 0.5. In volImg,
// entry 0 is the picture for muted and entry 1 for sound on.
void inappurchase::triggerAudio() {
    Application* app = engine().service<Application>();
    if (!app) return;
    const bool mute = app->listenerVolume > 0;
    app->listenerVolume = mute ? 0.f : 1.f;
    if (volumeBtn)
        if (auto* sprite = at(volImg, mute ? 0 : 1)) volumeBtn->sprite = *sprite;
    engine().log().event(mute ? "sound off" : "sound on");
}

void inappurchase::moregames() {
    if (Application* app = engine().service<Application>()) app->openUrl(moreGamesLink);
}

void inappurchase::RateNow() {
    if (Application* app = engine().service<Application>())
        app->openUrl("https://play.google.com/store/apps/details?id=" + app->packageId());
}

void inappurchase::ExitWindow() {
    show(ExitPnl);
}

void inappurchase::Exityes() {
    if (Application* app = engine().service<Application>()) app->quit();
}

static const bool statics = registerStaticReset([] { inappurchase::ins = nullptr; });

// Statics in one source file are initialised from top to bottom, so PlayerIAP is registered before
// the component whose playerData field uses it.
static const bool playerRegistered = registerStruct<PlayerIAP>([](StructBuilder<PlayerIAP>& s) {
    s.field("Player", &PlayerIAP::Player)
        .field("PlayerBody", &PlayerIAP::PlayerBody)
        .field("P_BodyTexture", &PlayerIAP::P_BodyTexture)
        .field("Hats", &PlayerIAP::Hats)
        .field("Glasses", &PlayerIAP::Glasses)
        .field("texturePrices", &PlayerIAP::texturePrices)
        .field("HatsPrices", &PlayerIAP::HatsPrices)
        .field("GlassesPrices", &PlayerIAP::GlassesPrices);
});

static const bool registered =
    registerComponent<inappurchase>("inappurchase", [](TypeBuilder<inappurchase>& t) {
        using H = inappurchase;
        // Only the fields set up from outside are registered; running state such as HatNo, FM_Ads
        // and ad is left out.
        t.field("buyy", &H::buyy)
            .field("BuyPnl", &H::BuyPnl)
            .field("ExitPnl", &H::ExitPnl)
            .field("ChooseGamePnl", &H::ChooseGamePnl)
            .field("languagePnl", &H::languagePnl)
            .field("playbtn", &H::playbtn)
            .field("UnlockFM_Btn", &H::UnlockFM_Btn)
            .field("FM_Btn", &H::FM_Btn)
            .field("watchVideoPanel", &H::watchVideoPanel)
            .field("PlatefomAnimator", &H::PlatefomAnimator)
            .field("scoretxt", &H::scoretxt)
            .field("FM_AdsLeft", &H::FM_AdsLeft)
            .field("Playerprice", &H::Playerprice)
            .field("volumeBtn", &H::volumeBtn)
            .field("volImg", &H::volImg)
            .field("playerData", &H::playerData)
            .field("moreGamesLink", &H::moreGamesLink);
        // These names make the methods callable by string; buy and offerOwned are left out, so
        // they are reached only through the methods above.
        t.op("play", &H::play)
            .op("openChooseGame", &H::openChooseGame)
            .op("ChooseGame", &H::ChooseGame)
            .op("GoToFreeMode", &H::GoToFreeMode)
            .op("chooseWorld", &H::chooseWorld)
            .op("GoToLevelSelection", &H::GoToLevelSelection)
            .op("GotoHome", &H::GotoHome)
            .op("ChooseTexture", &H::ChooseTexture)
            .op("Next", &H::Next)
            .op("Previous", &H::Previous)
            .op("ChooseHat", &H::ChooseHat)
            .op("ChooseGlasses", &H::ChooseGlasses)
            .op("openbuyy", &H::openbuyy)
            .op("openBuyPnl", &H::openBuyPnl)
            .op("BuyLater", &H::BuyLater)
            .op("close", &H::close)
            .op("ifVideoNotWatched", &H::ifVideoNotWatched)
            .op("getCoins", &H::getCoins)
            .op("NowatchVideo", &H::NowatchVideo)
            .op("watchVideo", &H::watchVideo)
            .op("ifVideoWatched", &H::ifVideoWatched)
            .op("triggerAudio", &H::triggerAudio)
            .op("moregames", &H::moregames)
            .op("RateNow", &H::RateNow)
            .op("ExitWindow", &H::ExitWindow)
            .op("Exityes", &H::Exityes)
            .op("HideBanner", &H::HideBanner);
    });

}  // namespace pb::game
