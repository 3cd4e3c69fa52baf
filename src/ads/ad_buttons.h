#pragma once
// Components that connect interface buttons to the ad controller: an interstitial on click
// (Ad), a rewarded video on click (Rewarded_ad), the periodic reload of rewarded videos
// (LoadRewarded) and the rewarded button enabled while a video is loaded (adAvailable).
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace pb {
class Button;
}

namespace pb::game {

class Ad : public Component {
  public:
    int argu = 0;
    void OnEnable() override;
    void OnDisable() override;
    void onClick();

  private:
    int handler_ = -1;
};

class Rewarded_ad : public Component {
  public:
    int argu = 3;
    void OnEnable() override;
    void OnDisable() override;
    void onClick();

  private:
    int handler_ = -1;
};

class LoadRewarded : public Component {
  public:
    float interval = 10;
    void Start() override { interval = 10; }
    void Update() override;
};

class adAvailable : public Component {
  public:
    // "Failed", "called" (a load was asked for) or "Loaded".
    static inline std::string VexaRewardLoaded = "Failed";
    static inline std::string AdmobRewardLoaded = "Failed";
    static inline std::string FbRewardLoaded = "Failed";
    static inline std::string VungleRewardLoaded = "Failed";
    void Update() override;
};

}  // namespace pb::game
