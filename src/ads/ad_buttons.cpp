/*
 * Turns button clicks into show requests on the live AdsSequence and polls it to keep rewarded
 * videos loading. Clicks are bound on enable and dropped on disable, so a component enabled again
 * does not ask twice. Load states travel through the static strings of adAvailable, which the
 * controller also reads before it asks for a load.
 */
#include "ads/ad_buttons.h"

#include "ads/ads_sequence.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/ui/button.h"

namespace pb::game {

namespace {

// Binds `click` to the button on `self`'s object; the listener lives while `self` does.
template <class C>
void bindClick(C& self) {
    auto* button = self.gameObject().template getComponent<Button>();
    if (!button) return;
    Ref<C> ref = &self;
    button->addListener([ref] {
        if (ref) ref->onClick();
    });
}

// Empties the button's whole listener list, including listeners added by other code.
void unbindClicks(Component& self) {
    if (auto* button = self.gameObject().getComponent<Button>()) button->removeAllListeners();
}

}  // namespace

void Ad::OnEnable() {
    bindClick(*this);
}
void Ad::OnDisable() {
    unbindClicks(*this);
}
void Ad::onClick() {
    if (AdsSequence::instance) AdsSequence::instance->ShowInterstitialAds(argu);
}

void Rewarded_ad::OnEnable() {
    bindClick(*this);
}
void Rewarded_ad::OnDisable() {
    unbindClicks(*this);
}
void Rewarded_ad::onClick() {
    if (AdsSequence::instance) AdsSequence::instance->ShowRewardedAds(argu);
}

// Asks first after 10 seconds, then about every 5. The timer restarts even when offline, so the
// next try is a full interval away.
void LoadRewarded::Update() {
    if (interval > 0) {
        interval -= engine().time().deltaTime;
        return;
    }
    interval = 5;
    if (AdsSequence::Internet_Available && AdsSequence::instance) AdsSequence::instance->LoadRewarded();
}

void adAvailable::Update() {
    auto* button = gameObject().getComponent<Button>();
    if (!button) return;
    auto idle = [](const std::string& s) { return s == "Failed" || s == "called"; };
    if (VexaRewardLoaded == "Loaded" || AdmobRewardLoaded == "Loaded" || FbRewardLoaded == "Loaded")
        button->interactable = true;
    // Turning off needs Vexa to be exactly Failed, while the others may also be called. While Vexa
    // is called and nothing is loaded, the button keeps its last state.
    if (VexaRewardLoaded == "Failed" && idle(AdmobRewardLoaded) && idle(FbRewardLoaded) &&
        idle(VungleRewardLoaded))
        button->interactable = false;
}

static const bool registered = [] {
    registerComponent<Ad>("Ad",
                          [](TypeBuilder<Ad>& t) { t.field("argu", &Ad::argu).op("onClick", &Ad::onClick); });
    registerComponent<Rewarded_ad>("Rewarded_ad", [](TypeBuilder<Rewarded_ad>& t) {
        t.field("argu", &Rewarded_ad::argu).op("onClick", &Rewarded_ad::onClick);
    });
    registerComponent<LoadRewarded>(
        "LoadRewarded", [](TypeBuilder<LoadRewarded>& t) { t.field("interval", &LoadRewarded::interval); });
    registerComponent<adAvailable>("adAvailable", [](TypeBuilder<adAvailable>&) {});
    return true;
}();

}  // namespace pb::game
