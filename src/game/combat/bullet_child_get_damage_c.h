#pragma once
// A part of an attack object that hits on its own (one flame of a fan): it deals its master's
// damage for its master's side.
//
// Contract: Start copies totalDamage and shooterTag from master's BulletStatusC into the
// BulletStatusC of this object; either one missing leaves this object's values as they are.
// The master's Setting runs before any first frame, so the values are final by then.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb::game {

class BulletChildGetDamageC : public Component {
  public:
    Ref<GameObject> master;

    void Start() override;
};

}  // namespace pb::game
