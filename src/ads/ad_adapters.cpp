/*
 * Adapts each ad network to the calls the game makes: request an ad, show it, and learn how it
 * ended. Requests hand the network a set of callbacks, and these update the adapter's flags and
 * the shared adAvailable states. Rewarded adapters also pass the outcome to AdsSequence through
 * two common helpers. A show call returns whether the ad was shown, and several adapters answer a
 * miss by requesting a fresh ad. Callbacks that touch the adapter itself are wrapped in guard,
 * while those that only log capture the log pointer.
 */
#include "ads/ad_adapters.h"

#include "ads/ad_buttons.h"
#include "ads/ads_sequence.h"
#include "platform/core/log.h"

namespace pb::game {

bool AdAdapter::testAds() const {
    return AdsSequence::instance && AdsSequence::instance->Test_Ads;
}

// Only the first id to reach a network counts: once it is initialised, later ids are ignored here.
void AdAdapter::ensureInitialised(const std::string& id) {
    if (network_ && !network_->initialized()) network_->initialize(id, testAds());
}

namespace {

void reportCompleted() {
    if (AdsSequence::instance) AdsSequence::instance->onRewardedVideoAdCompleted();
}
// Skipped and Failed both reach AdsSequence as false, so lastRewardedFailed is what tells them
// apart. It is set before the call so that the handler can already read it, and it is set even
// when there is no instance.
void reportClosed(AdClose how) {
    AdsSequence::lastRewardedFailed = how == AdClose::Failed;
    if (AdsSequence::instance) AdsSequence::instance->onRewardedVideoAdClosed(how == AdClose::Completed);
}

}  // namespace

// --- AdMob interstitial ---

void AdmobInit::RequestInterstitial(const std::string& unit) {
    unit_ = unit;
    if (testAds()) {
        log_.info("Admob interstial Test_Ads");
        unit_ = kAdmobSampleInterstitial;
    }
    ensureInitialised(unit_);
    load();
}

// Closing an ad loads the next one, so the chain sustains itself. A failed load does not retry;
// the next ShowAdmob that finds nothing ready starts it again.
void AdmobInit::load() {
    if (!network_) return;
    AdCallbacks cb;
    Log* log = &log_;
    cb.loaded = [log] { log->info("HandleInterstitialLoaded event received"); };
    cb.failedToLoad = [log](const std::string& m) {
        log->info("HandleInterstitialFailedToLoad event received with message: " + m);
    };
    cb.opened = [log] { log->info("HandleInterstitialOpened event received"); };
    cb.closed = guard([this, log](AdClose) {
        log->info("HandleInterstitialClosed event received");
        load();
    });
    network_->load(AdFormat::Interstitial, unit_, std::move(cb));
}

bool AdmobInit::ShowAdmob() {
    if (networkReady(AdFormat::Interstitial) && network_->show(AdFormat::Interstitial)) return true;
    if (!unit_.empty()) load();
    return false;
}

// --- AdMob rewarded ---

void AdmobrewardedInit::initialize(const std::string& unit) {
    adID = unit;
    ensureInitialised(unit);
    Requestrewarded();
}

// adID keeps the configured unit even in test mode, since the sample unit is substituted only in
// the load call.
void AdmobrewardedInit::Requestrewarded() {
    if (!network_) return;
    if (testAds()) log_.info("Admob Rewarded Test_Ads");
    AdCallbacks cb;
    Log* log = &log_;
    cb.loaded = guard([this, log] {
        loading_ = false;
        log->info("HandleRewardedAdLoaded event received");
        adAvailable::AdmobRewardLoaded = "Loaded";
    });
    cb.failedToLoad = guard([this, log](const std::string& m) {
        loading_ = false;
        log->info("HandleRewardedAdFailedToLoad event received with message: " + m);
        adAvailable::AdmobRewardLoaded = "Failed";
    });
    cb.opened = [log] { log->info("HandleRewardedAdOpening event received"); };
    cb.closed = [log](AdClose how) {
        log->info("HandleRewardedAdClosed event received");
        // Completion is reported before the close, and only for an ad watched to its end; the
        // close is reported for every outcome.
        if (how == AdClose::Completed) reportCompleted();
        reportClosed(how);
    };
    // Set before the load call, so a callback that arrived during it could still clear the flag.
    loading_ = true;
    network_->load(AdFormat::Rewarded, testAds() ? std::string(kAdmobSampleRewarded) : adID, std::move(cb));
}

bool AdmobrewardedInit::ShowAdmob() {
    if (networkReady(AdFormat::Rewarded) && network_->show(AdFormat::Rewarded)) {
        adAvailable::AdmobRewardLoaded = "Failed";  // used up; the next reload fetches another
        return true;
    }
    if (!adID.empty()) Requestrewarded();
    return false;
}

void AdmobrewardedInit::Loadreward() {
    // loading_ prevents a second request while one is still under way.
    if (!networkReady(AdFormat::Rewarded) && !loading_ && !adID.empty()) Requestrewarded();
    adAvailable::AdmobRewardLoaded = "called";
}

// --- AppLovin ---

void ApplovinInit::initialize(const std::string& key) {
    // The same key serves as the initialisation id and as the interstitial's placement.
    ensureInitialised(key);
    if (network_) network_->load(AdFormat::Interstitial, key, {});
}

bool ApplovinInit::ShowInterstitial() {
    return networkReady(AdFormat::Interstitial) && network_->show(AdFormat::Interstitial);
}

// --- Meta interstitial ---

void FacebookInit::Init_Fb(const std::string& placement) {
    // Unit_id holds the id really in use, so the reloads below can pass it back in: test mode
    // picks the test id again, otherwise it is unchanged.
    Unit_id = testAds() ? std::string(kMetaTestInterstitial) : placement;
    ensureInitialised(Unit_id);
    if (!network_) return;
    isLoaded = false;
    AdCallbacks cb;
    Log* log = &log_;
    cb.loaded = guard([this] { isLoaded = true; });
    cb.failedToLoad = [log](const std::string& m) {
        log->info("Interstitial ad failed to load with error: " + m);
    };
    // The next ad starts loading as soon as one is seen.
    cb.opened = guard([this, log] {
        Init_Fb(Unit_id);
        log->info("show");
    });
    network_->load(AdFormat::Interstitial, Unit_id, std::move(cb));
}

bool FacebookInit::ShowInterstitial() {
    if (!isLoaded || !networkReady(AdFormat::Interstitial)) {
        Init_Fb(Unit_id);
        return false;
    }
    log_.info("2");
    // Cleared before the show, because the opened callback starts the next load and that may set
    // it to true again.
    isLoaded = false;
    return network_->show(AdFormat::Interstitial);
}

// --- Meta rewarded ---

void FacebookReward::initialize(const std::string& placement) {
    Unit_id = testAds() ? std::string(kMetaTestRewarded) : placement;
    ensureInitialised(Unit_id);
    if (!network_) return;
    isLoaded = false;
    AdCallbacks cb;
    cb.loaded = guard([this] {
        isLoaded = true;
        adAvailable::FbRewardLoaded = "Loaded";
    });
    cb.opened = guard([this] { initialize(Unit_id); });
    cb.closed = [](AdClose how) {
        if (how == AdClose::Completed) reportCompleted();
        reportClosed(how);
    };
    network_->load(AdFormat::Rewarded, Unit_id, std::move(cb));
}

bool FacebookReward::ShowReward() {
    if (!isLoaded || !networkReady(AdFormat::Rewarded)) {
        initialize(Unit_id);
        return false;
    }
    log_.info("2");
    isLoaded = false;
    // Like isLoaded, this is written before the show so that it cannot overwrite a "Loaded" from
    // the ad requested on opening.
    adAvailable::FbRewardLoaded = "Failed";
    return network_->show(AdFormat::Rewarded);
}

void FacebookReward::Loadreward() {
    if (!isLoaded) initialize(Unit_id);
    adAvailable::FbRewardLoaded = "called";
}

// --- Vexa Ads ---

void VexaInit::initialize(const std::string& gameId) {
    gameId_ = gameId;
    if (network_ && !network_->initialized()) network_->initialize(gameId, testAds());
    if (testAds()) log_.info("Vexa Ads test mode; gdpr consent = true");
    load(AdFormat::Interstitial);
    load(AdFormat::Rewarded);
}

// The network's SDK keeps a placement loaded by itself, as that SDK does.
void VexaInit::load(AdFormat f) {
    if (!network_) return;
    AdCallbacks cb;
    // Each format reloads itself on closing, since f is captured by value. A rewarded outcome is
    // reported before its reload starts.
    cb.closed = guard([this, f](AdClose how) {
        if (f == AdFormat::Rewarded) {
            if (how == AdClose::Completed) reportCompleted();
            reportClosed(how);
        }
        load(f);
    });
    network_->load(f, f == AdFormat::Rewarded ? "rewardedVideo" : "video", std::move(cb));
}

bool VexaInit::Show() {
    return networkReady(AdFormat::Interstitial) && network_->show(AdFormat::Interstitial);
}

bool VexaInit::ShowRewardedAd(const std::string& zone) {
    Zone = zone;
    return networkReady(AdFormat::Rewarded) && network_->show(AdFormat::Rewarded);
}

void VexaInit::Loadreward() {
    // Being ready is not enough: with an empty Zone the state is "Failed" as well.
    adAvailable::VexaRewardLoaded = !Zone.empty() && networkReady(AdFormat::Rewarded) ? "Loaded" : "Failed";
}

// --- AdMob banner ---

namespace {

// Accepts plain decimal integers only, so "+5", " 5" and a lone "-" are refused. The limit of six
// characters keeps results between -99999 and 999999, which std::stoi can always hold.
bool bannerInt(const std::string& s, int& out) {
    if (s.empty() || s.size() > 6) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t j = i; j < s.size(); ++j)
        if (s[j] < '0' || s[j] > '9') return false;
    out = std::stoi(s);
    return true;
}

}  // namespace

// Null values mean the default geometry. Otherwise the first four are used and the first two must
// be positive: "320", "50", "0", "-10" passes, while a leading "0" is refused. Bad data returns
// before the old view is hidden, so a banner already on screen stays.
void AdmobBanner::RequestBanner(const std::string& unit, const std::vector<std::string>* values) {
    if (!network_) return;
    std::string use = unit;
    if (testAds()) {
        log_.info("Admob banner Test_Ads");
        use = kAdmobSampleBanner;
    }
    BannerGeometry g;
    if (values) {
        int v[4];
        if (values->size() < 4) {
            log_.warning("ads: banner data has " + std::to_string(values->size()) +
                         " values, not 4; no banner");
            return;
        }
        for (int i = 0; i < 4; ++i)
            if (!bannerInt((*values)[static_cast<size_t>(i)], v[i]) || (i < 2 && v[i] <= 0)) {
                log_.warning("ads: banner data value " + std::to_string(i + 1) + " \"" +
                             (*values)[static_cast<size_t>(i)] + "\" is not a usable integer; no banner");
                return;
            }
        g = {v[0], v[1], v[2], v[3], false};
    }
    ensureInitialised(use);
    // A view made earlier would otherwise stay on screen for good.
    if (bannerView) network_->hideBanner(bannerView);
    bannerView = network_->showBanner(use, g);
}

void AdmobBanner::RequestBannerLoding(const std::string& unit) {
    if (!network_) return;
    ensureInitialised(unit);
    // The loading banner has its own handle, so replacing it leaves the ordinary banner alone.
    if (bannerViewloading) network_->hideBanner(bannerViewloading);
    BannerGeometry g;
    g.top = true;
    bannerViewloading = network_->showBanner(unit, g);
}

void AdmobBanner::DestroyBanner() {
    log_.info("destroyed");
    if (!network_) return;
    if (bannerView) network_->hideBanner(bannerView);
    if (bannerViewloading) network_->hideBanner(bannerViewloading);
    // Zero means no view, so a repeated call hides nothing twice.
    bannerView = bannerViewloading = 0;
}

}  // namespace pb::game
