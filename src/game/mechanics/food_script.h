#pragma once
// A piece of food that stirs when the dog comes near: a collider tagged "Player" entering its
// trigger plays the legacy clip "Kang|IdleB" while the saved "currentQuest" reads 0 (nothing
// writes that key, so it does whenever the key is absent).
#include "platform/core/component.h"

namespace pb {
class LegacyAnimation;
}  // namespace pb

namespace pb::game {

class FoodScript : public Component {
  public:
    static constexpr const char* kClip = "Kang|IdleB";

    // --- run-time state ---
    Ref<LegacyAnimation> Eat;  // the legacy animation of its own object, taken on start

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace pb::game
