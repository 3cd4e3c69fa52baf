/*
 * Chooses the network that shows an ad by walking a placement's list of codes until one adapter
 * reports a show. Configuration calls fill scenesArray, AdIdList and the API level limit, and the
 * variants for a missing download fill the lists and identifiers from built-in or saved values.
 * Both identifier paths end in initNetworks. Interstitials move their starting entry on between
 * calls through Sub_scene, whereas rewarded videos begin at the first entry each time.
 */
#include "ads/ads_sequence.h"

#include <cctype>
#include <stdexcept>

#include "ads/ad_buttons.h"
#include "ads/reader.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/shared_statics.h"
#include "platform/core/type_builder.h"
#include "platform/sdk/application.h"
#include "platform/storage/pref_store.h"

namespace pb::game {

namespace {

// A name's position is its code, so the order must follow MyInterstitialAdsMediation. The text "7"
// sits at index 7, past the last member, and so keeps its own code, which tryInterstitial sends to
// AdMob.
const char* const kInterstitialNames[] = {"FACEBOOKINTERSTITIAL",    "VEXAADS",    "ADMOBINTERSTITIAL",
                                          "APPLOVININTERSTITIAL",    "CHARTBOOST", "VUNGLEINTERSTITIAL",
                                          "INTERSTITIAL_CROSSPROMO", "7"};
const char* const kRewardedNames[] = {"VEXAADSREWARDEDVIDEO", "ADMOBREWARDEDVIDEO", "FACEBOOKREWARDED",
                                      "VUNGLEREWARDED", "4"};
const char* const kNativeNames[] = {"FacebookNative", "AdmobNative"};

// The fallback 0 is a real network: a misspelt interstitial name is tried as FACEBOOKINTERSTITIAL,
// a misspelt rewarded one as VEXAADSREWARDEDVIDEO.
template <size_t N>
int codeOf(const std::string& name, const char* const (&names)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<int>(i);
    return 0;
}

// Puts class-level state back to its starting values, since statics outlive a single controller;
// instance is cleared by OnDestroy instead.
const bool statics = registerStaticReset([] {
    AdsSequence::Internet_Available = false;
    AdsSequence::onRewardedVideoAdCompletedEvent.clear();
    AdsSequence::onRewardedVideoAdClosedEvent.clear();
    AdsSequence::lastRewardedCompleted = false;
    AdsSequence::lastRewardedFailed = false;
    AdsSequence::crossPromoInterstitial = nullptr;
    AdsSequence::crossPromoBannerHide = nullptr;
    Reader::xmlObj.reset();
    Reader::promoLinks = nullptr;
    Reader::iconLinks = nullptr;
    adAvailable::VexaRewardLoaded = adAvailable::AdmobRewardLoaded = adAvailable::FbRewardLoaded =
        adAvailable::VungleRewardLoaded = "Failed";
});

}  // namespace

MyInterstitialAdsMediation interstitialCode(const std::string& name) {
    return static_cast<MyInterstitialAdsMediation>(codeOf(name, kInterstitialNames));
}
MyRewardedVideoAdsMediation rewardedCode(const std::string& name) {
    return static_cast<MyRewardedVideoAdsMediation>(codeOf(name, kRewardedNames));
}
MyNativeAdsMediation nativeCode(const std::string& name) {
    return static_cast<MyNativeAdsMediation>(codeOf(name, kNativeNames));
}

// Ids count up from 1 and clear does not restart them, so an old id does not match a newer
// handler. Working on a copy leaves the list that raise is walking unchanged.
int AdCompletedEvent::add(std::function<void()> handler) {
    auto list = std::make_shared<List>(handlers_ ? *handlers_ : List{});
    list->emplace_back(++next_, std::move(handler));
    handlers_ = std::move(list);
    return next_;
}

void AdCompletedEvent::remove(int id) {
    if (!handlers_) return;
    auto list = std::make_shared<List>();
    for (auto& h : *handlers_)
        if (h.first != id) list->push_back(h);
    handlers_ = std::move(list);
}

void AdCompletedEvent::raise() const {
    std::shared_ptr<const List> list = handlers_;  // changes made by handlers apply next time
    if (!list) return;
    for (auto& h : *list) h.second();
}

// "Android OS 11 / API-30 (R)" yields the three characters "30 ", trimmed to 30, while a bare
// "API-30" has only two after the dash and gives 0. Anything but digits after an optional sign
// also gives 0, which is below the default limit of 30, so ads stay allowed.
int AdsSequence::parseApiLevel(const std::string& v) {
    size_t dash = v.find('-');
    if (dash == std::string::npos || v.size() - dash - 1 < 3) return 0;
    std::string part = v.substr(dash + 1, 3);
    size_t b = part.find_first_not_of(" \t");
    size_t e = part.find_last_not_of(" \t");
    if (b == std::string::npos) return 0;
    part = part.substr(b, e - b + 1);
    size_t i = part[0] == '-' || part[0] == '+' ? 1 : 0;
    if (i == part.size()) return 0;
    for (size_t j = i; j < part.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(part[j]))) return 0;
    return std::stoi(part);
}

void AdsSequence::Awake() {
    // A second copy leaves before touching any state, so the first controller keeps its lists and
    // adapters.
    if (instance && instance != this) {
        engine().destroy(gameObject());
        return;
    }
    instance = this;
    engine().dontDestroyOnLoad(gameObject());
    for (auto& s : scenesArray) s = AdScene{};
    sceneNumb.fill(-1);
    Sub_scene.fill(-1);
    auto* app = engine().service<Application>();
    version = app ? app->operatingSystem() : "";
    engine().log().info(version);
    apiLevel = parseApiLevel(version);
    engine().log().info("Version " + std::to_string(apiLevel));
    ensureAdapters();
}

// Clears only the rotation marks, so the next interstitial at each placement begins at index 0;
// lists and identifiers already applied stay.
void AdsSequence::Start() {
    if (instance != this) return;
    ensureAdapters();
    // A configuration applied before this frame has already been served nothing.
    sceneNumb.fill(-1);
    Sub_scene.fill(-1);
    engine().log().info("Start");
}

// Destroying a surplus copy must not unset the live controller.
void AdsSequence::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Builds the whole set once, with admob as the mark that it is done, so callers can repeat the
// call. Without an AdNetworkSet service the adapters get null networks.
void AdsSequence::ensureAdapters() {
    if (admob) return;
    auto* set = engine().service<AdNetworkSet>();
    auto net = [set](const char* name) { return set ? set->network(name) : nullptr; };
    Log& log = engine().log();
    admob = std::make_unique<AdmobInit>(net("admob"), log);
    admobrewarded = std::make_unique<AdmobrewardedInit>(net("admob"), log);
    vexa = std::make_unique<VexaInit>(net("vexa"), log);
    applovin = std::make_unique<ApplovinInit>(net("applovin"), log);
    fb = std::make_unique<FacebookInit>(net("meta"), log);
    admobBanner = std::make_unique<AdmobBanner>(net("admob"), log);
    CBinit = std::make_unique<ChartboostInit>();
    vungle_init = std::make_unique<Vungle_Ads>();
    vungle_reward = std::make_unique<VungleRewarded_Ads>();
    fbRewarded = std::make_unique<FacebookReward>(net("meta"), log);
}

// Codes 4 and 5 return before the event is logged, so the waterfall log has no line for them. Code
// 2 and numbers without a case of their own go to AdMob.
bool AdsSequence::tryInterstitial(int code) {
    engine().log().info("ads: interstitial code " + std::to_string(code));
    const char* network = nullptr;
    bool shown = false;
    switch (code) {
        case 0:
            network = "meta", shown = fb->ShowInterstitial();
            break;
        case 1:
            network = "vexa", shown = vexa->Show();
            break;
        case 3:
            network = "applovin", shown = applovin->ShowInterstitial();
            break;
        case 4:
            return false;
        case 5:
            return false;
        case 6:
            network = "house promotion", shown = crossPromoInterstitial && crossPromoInterstitial();
            break;
        default:
            network = "admob", shown = admob->ShowAdmob();
            break;
    }
    engine().log().event(std::string("ad waterfall: ") + network + " interstitial " +
                         (shown ? "shows" : "has nothing to show"));
    return shown;
}

// Resumes after the entry used last at this placement. With four entries and index 1 used last, a
// call tries 2, then 3, and ends there; if both fail, the next call wraps to 0 and can try all
// four. A first call finds sceneNumb at -1 and begins at index 0.
void AdsSequence::ShowInterstitialAds(int S) {
    if (S < 0 || S >= kAdPlacements) return;
    auto L = scenesArray[static_cast<size_t>(S)].interstialScene.interstitialAndVideoDetails;
    if (!L) return;
    ensureAdapters();
    SneAssign = true;
    const int n = static_cast<int>(L->size());
    const size_t s = static_cast<size_t>(S);
    for (int i = 0; i < n; ++i) {
        run = false;
        if (sceneNumb[s] == S && SneAssign) {
            Sub_scene[s] += 1;
            // Also catches a stored position beyond a list that has since become shorter, keeping
            // the index in range.
            if (Sub_scene[s] >= n) Sub_scene[s] = 0;
            i = Sub_scene[s];
            k = static_cast<int>((*L)[static_cast<size_t>(i)]);
            SneAssign = false;
        } else {
            k = static_cast<int>((*L)[static_cast<size_t>(i)]);
        }
        sceneNumb[s] = S;
        Sub_scene[s] = i;
        // With the default limit of 30, level 29 gets ads and level 30 does not. The loop still
        // runs to the end, so the stored position becomes the last entry.
        if (apiLevel >= apiLevelXml) continue;
        run = tryInterstitial(k);
        if (run) return;
    }
}

bool AdsSequence::tryRewarded(MyRewardedVideoAdsMediation code) {
    const char* network = "";
    bool shown = false;
    switch (code) {
        case MyRewardedVideoAdsMediation::VEXAADSREWARDEDVIDEO:
            network = "vexa", shown = vexa->ShowRewardedAd("rewardedVideo");
            break;
        case MyRewardedVideoAdsMediation::ADMOBREWARDEDVIDEO:
            network = "admob", shown = admobrewarded->ShowAdmob();
            break;
        case MyRewardedVideoAdsMediation::FACEBOOKREWARDED:
            network = "meta", shown = fbRewarded->ShowReward();
            break;
        default:
            return false;
    }
    engine().log().event(std::string("ad waterfall: ") + network + " rewarded video " +
                         (shown ? "shows" : "has nothing to show"));
    return shown;
}

// List order is a fixed priority here, without rotation. Clearing runRewarded before the range
// check makes a refused placement read as not shown.
void AdsSequence::ShowRewardedAds(int P) {
    runRewarded = false;
    if (P < 0 || P >= kAdPlacements) return;
    auto L = scenesArray[static_cast<size_t>(P)].rewardedScene.RewardedVideoDetails;
    if (!L) return;
    ensureAdapters();
    for (auto code : *L) {
        runRewarded = false;
        bool known = code == MyRewardedVideoAdsMediation::VEXAADSREWARDEDVIDEO ||
                     code == MyRewardedVideoAdsMediation::ADMOBREWARDEDVIDEO ||
                     code == MyRewardedVideoAdsMediation::FACEBOOKREWARDED;
        if (!known || apiLevel >= apiLevelXml) continue;
        runRewarded = tryRewarded(code);
        if (runRewarded) return;
    }
}

// The unit comes from saved slot 2, written by AdsIdsInit, and not from AdIdList, so without a
// PrefStore it is empty. The values passed for kind 0 are null until bannerData has run; kinds
// other than 0 and 1 request nothing.
void AdsSequence::ShowBannerAds(int kind) {
    if (apiLevel >= apiLevelXml) return;
    ensureAdapters();
    auto* prefs = engine().service<PrefStore>();
    const std::string unit = prefs ? prefs->getString("ID_2") : "";
    if (kind == 1) {
        admobBanner->RequestBannerLoding(unit);
    } else if (kind == 0) {
        engine().log().info(unit);
        admobBanner->RequestBanner(unit, BannerValus.get());
    }
}

void AdsSequence::DestroyBannerAds() {
    if (admobBanner) admobBanner->DestroyBanner();
}

void AdsSequence::NativeDestroy() {
    if (crossPromoBannerHide) crossPromoBannerHide();
    if (instance) instance->DestroyBannerAds();
}

// Serves only the list of placement 3, onReward. A network is asked just when its flag reads
// Failed, so periodic calls leave a pending load or a ready video alone.
void AdsSequence::LoadRewarded() {
    auto L = scenesArray[3].rewardedScene.RewardedVideoDetails;
    if (!L) return;
    ensureAdapters();
    for (auto code : *L) {
        if (code == MyRewardedVideoAdsMediation::FACEBOOKREWARDED && adAvailable::FbRewardLoaded == "Failed")
            fbRewarded->Loadreward();
        else if (code == MyRewardedVideoAdsMediation::ADMOBREWARDEDVIDEO &&
                 adAvailable::AdmobRewardLoaded == "Failed")
            admobrewarded->Loadreward();
        else if (code == MyRewardedVideoAdsMediation::VEXAADSREWARDEDVIDEO &&
                 adAvailable::VexaRewardLoaded == "Failed")
            vexa->Loadreward();
    }
}

void AdsSequence::onRewardedVideoAdCompleted() {
    lastRewardedCompleted = true;
    if (!onRewardedVideoAdCompletedEvent.empty()) onRewardedVideoAdCompletedEvent.raise();
}

// Replaces the result set by onRewardedVideoAdCompleted, so the close must carry the outcome
// itself: a false here leaves the flag false even after a completion.
void AdsSequence::onRewardedVideoAdClosed(bool completed) {
    lastRewardedCompleted = completed;
    onRewardedVideoAdClosedEvent.raise();
}

// Order and duplicates of the names are kept, as order decides who is tried first. No names gives
// an empty list rather than null, and either shows nothing.
void AdsSequence::InspectorInterstitialAdsInit(const std::vector<std::string>& names, int S) {
    if (S < 0 || S >= kAdPlacements) return;
    auto list = std::make_shared<std::vector<MyInterstitialAdsMediation>>();
    for (auto& n : names) list->push_back(interstitialCode(n));
    auto& scene = scenesArray[static_cast<size_t>(S)];
    scene.placeholderName = S;
    scene.interstialScene.interstitialAndVideoDetails = std::move(list);
}

void AdsSequence::InspectorRewardAdsInit(const std::vector<std::string>& names, int S) {
    if (S < 0 || S >= kAdPlacements) return;
    auto list = std::make_shared<std::vector<MyRewardedVideoAdsMediation>>();
    for (auto& n : names) list->push_back(rewardedCode(n));
    auto& scene = scenesArray[static_cast<size_t>(S)];
    scene.placeholderName = S;
    scene.rewardedScene.RewardedVideoDetails = std::move(list);
}

void AdsSequence::InspectorNativeAdsInit(const std::vector<std::string>& names, int S) {
    if (S < 0 || S >= kAdPlacements) return;
    auto list = std::make_shared<std::vector<MyNativeAdsMediation>>();
    for (auto& n : names) list->push_back(nativeCode(n));
    scenesArray[static_cast<size_t>(S)].nativeAdScene.NativeDetails = std::move(list);
}

namespace {

// Slot numbers are fixed and must agree with the list in AdsIdsInit_withoutNet. A short input
// empties the later fields, and slots 9, 10 and 17 to 19 go into no field.
void copySlots(AdNetworkIDs& r, const std::vector<std::string>& ids) {
    auto at = [&](size_t n) { return n < ids.size() ? ids[n] : std::string(); };
    r.AdmobInterstitialAdUnitID = at(0);
    r.AdmobRewardedVideoAdUnitID = at(1);
    r.AdmobBannerAdUnitID = at(2);
    r.AdmobNativeAdUnitID = at(3);
    r.ApplovinID = at(4);
    r.VexaadsAppID = at(5);
    r.StartappApplicationId = at(6);
    r.FacebookInterstitialUnitId = at(7);
    r.FacebookRewardedUnitId = at(8);
    r.ChartboostAppID = at(11);
    r.ChartboostAppSignature = at(12);
    r.VungleID = at(13);
    r.VunglePlacementId = at(14);
    r.AdmobAppID = at(15);
    r.VungleRewardedId = at(16);
}

}  // namespace

// An empty identifier means the network is not configured, and its adapter is not initialised.
void AdsSequence::initNetworks() {
    ensureAdapters();
    const auto& r = AdIdList;
    if (!r.AdmobInterstitialAdUnitID.empty()) admob->RequestInterstitial(r.AdmobInterstitialAdUnitID);
    if (!r.AdmobRewardedVideoAdUnitID.empty()) admobrewarded->initialize(r.AdmobRewardedVideoAdUnitID);
    if (!r.VexaadsAppID.empty()) vexa->initialize(r.VexaadsAppID);
    if (!r.ApplovinID.empty()) applovin->initialize(r.ApplovinID);
    if (!r.FacebookInterstitialUnitId.empty()) fb->Init_Fb(r.FacebookInterstitialUnitId);
    if (!r.FacebookRewardedUnitId.empty()) fbRewarded->initialize(r.FacebookRewardedUnitId);
}

// Writes all 20 slots in one transaction, blanks included, so an identifier dropped from the
// configuration does not return from an older save. Given 17 identifiers, ID_17 to ID_19 become
// empty.
void AdsSequence::AdsIdsInit(const std::vector<std::string>& ids) {
    copySlots(AdIdList, ids);
    if (auto* prefs = engine().service<PrefStore>()) {
        auto tx = prefs->transaction();
        for (int n = 0; n < kAdIdSlots; ++n) {
            const size_t i = static_cast<size_t>(n);
            prefs->setString("ID_" + std::to_string(n), i < ids.size() ? ids[i] : "");
        }
        tx.commit();
    }
    initNetworks();
}

// Without a PrefStore the slots stay empty and initNetworks initialises no network.
void AdsSequence::AdsIdsInit_withoutNet() {
    std::vector<std::string> ids(kAdIdSlots);
    if (auto* prefs = engine().service<PrefStore>())
        for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16})
            ids[static_cast<size_t>(n)] = prefs->getString("ID_" + std::to_string(n));
    copySlots(AdIdList, ids);
    initNetworks();
}

// The limit changes only after both checks. "30x" parses as 30 but uses two of its three
// characters, so it throws and the previous limit stays.
void AdsSequence::ApiLevel(const std::string& text) {
    size_t used = 0;
    const int v = std::stoi(text, &used);  // throws on text that is no number
    if (used != text.size()) throw std::invalid_argument("apiLevel \"" + text + "\" is not a whole number");
    apiLevelXml = v;
    engine().log().info("apiLevel " + std::to_string(v));
}

void AdsSequence::bannerData(const std::vector<std::string>& values) {
    BannerValus = std::make_shared<std::vector<std::string>>(values);
    if (values.size() > 2) engine().log().info(values[2]);
}

// Codes are drawn separately, so a list can hold the same network twice, and a drawn 4 just passes
// the turn to the next entry.
void AdsSequence::InspectorInterstitialAdsInit_Withoutnet() {
    for (int S = 0; S < kAdPlacements; ++S) {
        auto list = std::make_shared<std::vector<MyInterstitialAdsMediation>>();
        for (int i = 0; i < 4; ++i) {
            const int code = engine().random().range(0, 5);
            engine().log().info("ads: fallback code " + std::to_string(code));
            list->push_back(static_cast<MyInterstitialAdsMediation>(code));
        }
        scenesArray[static_cast<size_t>(S)].interstialScene.interstitialAndVideoDetails = std::move(list);
    }
}

// Fills only placement 3, the one LoadRewarded reads; the others keep the lists they had.
// ShowRewardedAds passes over the last entry.
void AdsSequence::InspectorRewardAdsInit_Withoutnet() {
    using R = MyRewardedVideoAdsMediation;
    scenesArray[3].rewardedScene.RewardedVideoDetails = std::make_shared<std::vector<R>>(std::vector<R>{
        R::VEXAADSREWARDEDVIDEO, R::ADMOBREWARDEDVIDEO, R::FACEBOOKREWARDED, R::VUNGLEREWARDED});
}

void AdsSequence::InspectorNativeAdsInit_Withoutnet() {
    using N = MyNativeAdsMediation;
    scenesArray[3].nativeAdScene.NativeDetails =
        std::make_shared<std::vector<N>>(std::vector<N>{N::FacebookNative, N::AdmobNative});
}

static const bool registered = registerComponent<AdsSequence>("AdsSequence", [](TypeBuilder<AdsSequence>& t) {
    t.field("Test_Ads", &AdsSequence::Test_Ads)
        .field("moreURL", &AdsSequence::moreURL)
        .field("rateURL", &AdsSequence::rateURL)
        .op("ShowInterstitialAds", &AdsSequence::ShowInterstitialAds)
        .op("ShowRewardedAds", &AdsSequence::ShowRewardedAds)
        .op("ShowBannerAds", &AdsSequence::ShowBannerAds)
        .op("DestroyBannerAds", &AdsSequence::DestroyBannerAds)
        .op("NativeDestroy", &AdsSequence::NativeDestroy)
        .op("LoadRewarded", &AdsSequence::LoadRewarded);
});

}  // namespace pb::game
