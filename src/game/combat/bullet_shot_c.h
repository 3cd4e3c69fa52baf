#pragma once
// Moves an attack object in a straight line for a while (fire balls, thrown stones).
//
// Contract: Start takes hitEffect from the object's BulletStatusC, makes its Rigidbody kinematic
// and destroys the object after `duration`. Update moves it by rotation * relativeDirection *
// Speed in scaled time. Touching an "Enemy" collider shows hitEffect there and ends the shot,
// except for a piercing attack or an enemy's own attack (it passes through enemies), so the
// shot agrees with what its BulletStatusC does on the same contact.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/type_builder.h"

namespace pb::game {

class BulletShotC : public Component {
  public:
    float Speed = 20;
    Vec3 relativeDirection{0, 0, 1};
    float duration = 1;
    TemplateRef hitEffect;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace pb::game
