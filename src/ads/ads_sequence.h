#pragma once
// The one controller through which the game shows ads: per placement an ordered list of
// networks for interstitials, rewarded videos and native ads, tried in turn until one starts
// showing. The remote configuration (Reader) hands it lists, identifiers and limits; without a
// download it falls back to the identifiers saved from the last one and to built-in lists.
// Lives in the first scene and survives scene loads; later copies destroy themselves.
//
// The adapters exist from creation on (not only from the first frame), so a configuration that
// arrives before the controller's first frame still initialises its networks.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_adapters.h"
#include "platform/core/component.h"

namespace pb::game {

enum class AdsPlacement {
    None = -1,
    MainMenu = 0,
    OnSuccess = 1,
    OnFailure = 2,
    onReward = 3,
    LoadingScene = 4
};

enum class MyInterstitialAdsMediation {
    EMPTY = -1,
    FACEBOOKINTERSTITIAL = 0,
    VEXAADS = 1,
    ADMOBINTERSTITIAL = 2,
    APPLOVININTERSTITIAL = 3,
    CHARTBOOST = 4,
    VUNGLEINTERSTITIAL = 5,
    INTERSTITIAL_CROSSPROMO = 6,
};
enum class MyRewardedVideoAdsMediation {
    EMPTY = -1,
    VEXAADSREWARDEDVIDEO = 0,
    ADMOBREWARDEDVIDEO = 1,
    FACEBOOKREWARDED = 2,
    VUNGLEREWARDED = 3,
};
enum class MyNativeAdsMediation { EMPTY = -1, FacebookNative = 0, AdmobNative = 1 };
enum class MyBannerAdsMediation { EMPTY = -1, AdmobBanner = 0, FacebookBanner = 1, ApplovinBanner = 2 };

// The code a configured name stands for: member names, or the decimal digits of a code no member
// has, exact case; anything else is code 0.
MyInterstitialAdsMediation interstitialCode(const std::string& name);
MyRewardedVideoAdsMediation rewardedCode(const std::string& name);
MyNativeAdsMediation nativeCode(const std::string& name);

struct InterstitialAds {
    std::shared_ptr<std::vector<MyInterstitialAdsMediation>> interstitialAndVideoDetails;  // null: absent
};
struct RewardedAds {
    std::shared_ptr<std::vector<MyRewardedVideoAdsMediation>> RewardedVideoDetails;
};
struct NativeAds {
    std::shared_ptr<std::vector<MyNativeAdsMediation>> NativeDetails;
};
struct BannerAds {
    std::shared_ptr<std::vector<MyBannerAdsMediation>> bannerDetail;
};
struct AdScene {
    int placeholderName = 0;
    InterstitialAds interstialScene;
    RewardedAds rewardedScene;
    BannerAds bannerScene;
    NativeAds nativeAdScene;
};

struct AdNetworkIDs {
    std::string ChartboostAppID, ChartboostAppSignature, AdmobAppID, AdmobBannerAdUnitID,
        AdmobInterstitialAdUnitID, AdmobRewardedVideoAdUnitID, AdmobNativeAdUnitID, VexaadsAppID, ApplovinID,
        FacebookBannerId, FacebookInterstitialUnitId, FacebookRewardedUnitId, FacebookNativeId,
        StartappApplicationId, KidozPubId, KidozSecToken, VungleID, VunglePlacementId, VungleRewardedId;
};

inline constexpr int kAdIdSlots = 20;
inline constexpr int kAdPlacements = 5;

// Handlers of a completed rewarded video. The list is replaced whole on every change, so a
// handler may add or remove handlers while the notification runs.
class AdCompletedEvent {
  public:
    int add(std::function<void()> handler);
    void remove(int id);
    bool empty() const { return !handlers_ || handlers_->empty(); }
    void raise() const;
    void clear() { handlers_.reset(); }

  private:
    using List = std::vector<std::pair<int, std::function<void()>>>;
    std::shared_ptr<const List> handlers_;
    int next_ = 0;
};

class AdsSequence : public Component {
  public:
    static inline AdsSequence* instance = nullptr;
    static inline bool Internet_Available = false;

    static inline AdCompletedEvent onRewardedVideoAdCompletedEvent;
    // How the rewarded video on screen ended, for the game's reward seam: true when completed.
    // (A finished video also raises the completion event first.)
    static inline AdCompletedEvent onRewardedVideoAdClosedEvent;
    static inline bool lastRewardedCompleted = false;
    static inline bool lastRewardedFailed = false;  // the video failed to play
    // The house promotion, set by the live full-screen promotion component: show it (true when
    // shown), and hide its banner.
    static inline std::function<bool()> crossPromoInterstitial;
    static inline std::function<void()> crossPromoBannerHide;

    bool Test_Ads = false;
    std::array<AdScene, kAdPlacements> scenesArray;
    AdNetworkIDs AdIdList;
    bool run = false, runRewarded = false;
    std::array<int, 10> sceneNumb{};
    std::array<int, 10> Sub_scene{};

    std::unique_ptr<AdmobInit> admob;
    std::unique_ptr<AdmobrewardedInit> admobrewarded;
    std::unique_ptr<VexaInit> vexa;
    std::unique_ptr<ApplovinInit> applovin;
    std::unique_ptr<FacebookInit> fb;
    std::unique_ptr<AdmobBanner> admobBanner;
    std::unique_ptr<ChartboostInit> CBinit;
    std::unique_ptr<Vungle_Ads> vungle_init;
    std::unique_ptr<VungleRewarded_Ads> vungle_reward;
    std::unique_ptr<FacebookReward> fbRewarded;

    std::string version;
    int apiLevel = 0;
    int apiLevelXml = 30;
    std::shared_ptr<std::vector<std::string>> BannerValus;
    std::string moreURL, rateURL;
    bool SneAssign = false;
    int k = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowInterstitialAds(int placement);
    void ShowRewardedAds(int placement);
    void ShowBannerAds(int kind);
    void DestroyBannerAds();
    void NativeDestroy();
    void LoadRewarded();
    void onRewardedVideoAdCompleted();
    // The rewarded adapters report every close of their video here (our addition for the seam).
    void onRewardedVideoAdClosed(bool completed);
    bool IsRewardedVideoAvailable(int) { return false; }
    void ShowNativeAds(int) {}
    void charboost() {}

    void InspectorInterstitialAdsInit(const std::vector<std::string>& names, int placement);
    void InspectorRewardAdsInit(const std::vector<std::string>& names, int placement);
    void InspectorNativeAdsInit(const std::vector<std::string>& names, int placement);
    void AdsIdsInit(const std::vector<std::string>& ids);
    // Throws std::invalid_argument when the text is not a whole number.
    void ApiLevel(const std::string& text);
    void bannerData(const std::vector<std::string>& values);
    void InspectorInterstitialAdsInit_Withoutnet();
    void InspectorRewardAdsInit_Withoutnet();
    void InspectorNativeAdsInit_Withoutnet();
    void AdsIdsInit_withoutNet();

    // The device level written in the three characters after the first "-", or 0.
    static int parseApiLevel(const std::string& version);

  private:
    void ensureAdapters();
    void initNetworks();
    bool tryInterstitial(int code);
    bool tryRewarded(MyRewardedVideoAdsMediation code);
};

}  // namespace pb::game
