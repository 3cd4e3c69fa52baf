#pragma once
// The world-space bar over an enemy animal: gives the creature a random level on start, which
// raises its health and attack, and eases its fill toward the creature's health.
//
// Contract:
// - The creature is the StatusC of this object or its nearest parent; without one the bar does
//   nothing.
// - Start: level = random 1..MaxLevel-1 (1 when MaxLevel is 1 or less), shown in LevelText; the
//   creature's level = level, maxHealth += 10 x level, health = maxHealth, atk = level.
// - Update, while the creature's health is below its capacity: the slider's fill moves toward
//   health / capacity by 2.5 x the fixed step of the way each frame. A capacity of 0 or less reads
//   as an empty bar.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb {
class Image;
class Text;
}  // namespace pb

namespace pb::game {

class StatusC;

class HealthBar1 : public Component {
  public:
    static constexpr int kHealthPerLevel = 10;
    static constexpr float kEase = 2.5f;

    Ref<Text> LevelText;
    Ref<Image> _healthSlider;
    int _currentHealth = 0;
    float _maxHealth = 0;
    int MaxLevel = 1;
    int level = 1;

    void Start() override;
    void Update() override;

  private:
    Ref<StatusC> stat_;
};

}  // namespace pb::game
