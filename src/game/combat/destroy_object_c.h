#pragma once
// Removes its object a while after it starts (or after DestroyEnemy(true)): through an effect,
// as a falling "DeathBody", or plainly.
//
// Contract:
// - Update counts `c_time` in scaled time while `destroying`; at `duration` it acts once:
//   with DestroyEffect, creates it at the object's position with the template's own rotation,
//   disables the object's BoxCollider and destroys the object 3 s later; else an object tagged
//   "DeathBody" with a Rigidbody starts falling and goes 5 s later; else it goes `duration` later.
// - DestroyEnemy(true) restarts the count, even after acting; false changes nothing.
#include "platform/core/component.h"
#include "platform/core/type_builder.h"

namespace pb::game {

class DestroyObjectC : public Component {
  public:
    static constexpr float kEffectDelay = 3;
    static constexpr float kBodyDelay = 5;

    float duration = 0;
    TemplateRef DestroyEffect;
    double c_time = 0;
    bool destroying = false;

    void Start() override;
    void Update() override;
    void DestroyEnemy(bool restart);

  private:
    void act();
};

}  // namespace pb::game
