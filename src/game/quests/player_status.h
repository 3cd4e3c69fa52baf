#pragma once
// The dog's hunger and thirst bars and its saved statistics: loads "Level", "HP", "MP", "Exp",
// "MaxExp", "EatStat" and "DrinkStat", drains the bars in play and fails the quest, with a
// revive offer, when one runs empty.
//
// Contract:
// - Awake sets `ins`. Start takes `Stats` from this object and, until the player's health-bar
//   display exists to ask for it, loads the statistics itself (setStatus) unless already loaded.
// - Update, only while the quest manager's player object is shown: eases each fill toward
//   current / capacity with 2.5 x the fixed step per frame (unscaled, so it eases while paused),
//   fails the quest when a fill is 0 while neither the failure nor the revive panel is shown,
//   else drains hunger 0.12 and thirst 0.07 per second of scaled time. The current values are
//   not clamped; the fills stay within 0..1 whether or not a bar image is set.
// - A bar's fill is its image's fillAmount, read afresh every frame, so whatever another
//   component sets there is what eases on and what the empty test sees. Without an image the
//   component keeps the fill itself.
// - A capacity of 0 or less reads as an empty bar at once instead of dividing by it.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb {
class Image;
}

namespace pb::game {

class StatusC;

class PlayerStatus : public Component {
  public:
    static inline PlayerStatus* ins = nullptr;
    static constexpr float kEatDrain = 0.12f;
    static constexpr float kDrinkDrain = 0.07f;
    static constexpr int kUpgradeStep = 10;

    int EatStatus = 30;
    int DrinkStatus = 30;
    float CurrentEatStatus = 0;
    float CurrentDrinkStatus = 0;
    Ref<Image> EatStatusBar;
    Ref<Image> DrinkStatusBar;
    Ref<StatusC> Stats;

    void Awake() override { ins = this; }
    void Start() override;
    void Update() override;
    void OnDestroy() override {
        if (ins == this) ins = nullptr;
    }

    void setStatus(bool val);
    void UpgradeStatus();

    float eatFill() const;
    float drinkFill() const;

  private:
    void setFills(float eat, float drink);

    float eatFill_ = 1;
    float drinkFill_ = 1;
    bool loaded_ = false;
};

}  // namespace pb::game
