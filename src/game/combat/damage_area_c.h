#pragma once
// A zone that hurts the dog each time it walks in (thorns, fire on the ground).
//
// Contract: OnTriggerEnter of an object tagged "Player" calls its StatusC OnDamage with `damage`
// and the normal element; other objects, and a player without StatusC, are left alone.
#include "platform/core/component.h"

namespace pb::game {

class DamageAreaC : public Component {
  public:
    int damage = 50;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace pb::game
