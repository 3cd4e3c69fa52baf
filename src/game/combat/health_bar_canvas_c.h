#pragma once
// The player's heads-up display: health, mana and experience bars with their labels and level.
//
// Contract:
// - Start: `player` is this object when empty; takes its StatusC, shows the bars' objects and
//   asks PlayerStatus::ins (when there is one) to load the stored statistics (setStatus).
// - Update: the health fill moves toward health / capacity by 1 per second of unscaled time,
//   so it keeps moving while the game is paused; the mana fill follows mana / capacity at once
//   while that is at most 1. A capacity of 0 or less reads as an empty bar.
// - UpdateExp (operation; StatusC calls it on experience gain and loading) writes the level,
//   the experience fill and its label.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb {
class Image;
class Text;
}  // namespace pb

namespace pb::game {

class StatusC;

class HealthBarCanvasC : public Component {
  public:
    Ref<Image> playerIcon;
    Ref<Image> hpBar;
    Ref<Image> mpBar;
    Ref<Image> expBar;
    Ref<Text> hpText;
    Ref<Text> mpText;
    Ref<Text> expText;
    Ref<Text> LevelNo;
    Ref<GameObject> player;

    Ref<StatusC> stat;
    int maxHp = 0;
    float hp = 0;
    int maxMp = 0;
    int Level = 0;
    float mp = 0;

    void Start() override;
    void Update() override;
    void UpdateExp();
};

}  // namespace pb::game
