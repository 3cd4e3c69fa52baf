#pragma once
// The game's adapters, one per network and kind of ad, each driving one AdNetwork (null when the
// game has no such network: the adapter then never has an ad). They give the mediation
// controller its small contract: an initialiser taking one identifier, a show that answers true
// only when an ad has just started showing, reloaders for rewarded videos, and the report of a
// finished video to the live controller. Callbacks come on the main thread.
//
// A show uses the loaded ad up: the adapters' loaded flags are cleared then, so a later show
// never answers true with nothing to show. A banner request replaces the view it made before.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/ad_network.h"

namespace pb {
class Log;
}

namespace pb::game {

// The test identifiers the adapters use in test mode; the simulated networks serve test ads for
// them (a real build would put each network's published test identifiers here).
inline constexpr const char* kAdmobSampleInterstitial = "ca-app-pub-0000000000000000/0000000001";
inline constexpr const char* kAdmobSampleRewarded = "ca-app-pub-0000000000000000/0000000002";
inline constexpr const char* kAdmobSampleBanner = "ca-app-pub-0000000000000000/0000000003";
inline constexpr const char* kMetaTestInterstitial = "VID_HD_16_9_APP_INSTALL#TEST_PLACEMENT";
inline constexpr const char* kMetaTestRewarded = "VID_HD_16_9_LINK#TEST_PLACEMENT";

class AdAdapter {
  public:
    AdAdapter(AdNetwork* network, Log& log) : network_(network), log_(log) {}
    virtual ~AdAdapter() = default;

  protected:
    AdNetwork* network_;
    Log& log_;
    // Network callbacks hold the adapter through this, so one that comes after it is gone is dropped.
    template <class F>
    auto guard(F f) const {
        return [alive = std::weak_ptr<int>(alive_), f](auto&&... a) {
            if (alive.lock()) f(std::forward<decltype(a)>(a)...);
        };
    }
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool testAds() const;
    void ensureInitialised(const std::string& id);
    // Whether this adapter's ad is loaded on the network.
    bool networkReady(AdFormat f) const { return network_ && network_->ready(f); }
};

class AdmobInit : public AdAdapter {
  public:
    using AdAdapter::AdAdapter;
    void RequestInterstitial(const std::string& unit);
    void initialize(const std::string& unit) { RequestInterstitial(unit); }
    bool ShowAdmob();

  private:
    void load();
    std::string unit_;
};

class AdmobrewardedInit : public AdAdapter {
  public:
    using AdAdapter::AdAdapter;
    std::string adID;
    void initialize(const std::string& unit);
    bool ShowAdmob();
    void Loadreward();

  private:
    void Requestrewarded();
    bool loading_ = false;
};

class ApplovinInit : public AdAdapter {
  public:
    using AdAdapter::AdAdapter;
    void initialize(const std::string& key);
    bool ShowInterstitial();
};

class FacebookInit : public AdAdapter {
  public:
    using AdAdapter::AdAdapter;
    bool isLoaded = false;
    std::string Unit_id;
    void Init_Fb(const std::string& placement);
    bool ShowInterstitial();
};

class FacebookReward : public AdAdapter {
  public:
    using AdAdapter::AdAdapter;
    bool isLoaded = false;
    std::string Unit_id;
    void initialize(const std::string& placement);
    bool ShowReward();
    void Loadreward();
};

class VexaInit : public AdAdapter {
  public:
    using AdAdapter::AdAdapter;
    std::string Zone;
    void initialize(const std::string& gameId);
    bool Show();
    bool ShowRewardedAd(const std::string& zone);
    void Loadreward();

  private:
    void load(AdFormat f);
    std::string gameId_;
};

class AdmobBanner : public AdAdapter {
  public:
    using AdAdapter::AdAdapter;
    int bannerView = 0;  // 0: none
    int bannerViewloading = 0;
    void RequestBanner(const std::string& unit, const std::vector<std::string>* values);
    void RequestBannerLoding(const std::string& unit);
    void DestroyBanner();
};

// Passed over by the controller; kept so the configuration's names have their adapters.
class Vungle_Ads {
  public:
    std::string appID, placementID1, placementID2, placementID;
    bool adInited = false;
    void init(const std::string&, const std::string&) {}
};
class VungleRewarded_Ads : public Vungle_Ads {};
class ChartboostInit {
  public:
    void cbInit(const std::string&, const std::string&) {}
};

}  // namespace pb::game
