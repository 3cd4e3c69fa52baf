#pragma once
// Pins an attack object to its attacker for a while (a swipe or a breath that moves with the
// dog), so it follows the attacker's turns and steps.
//
// Contract: Start takes hitEffect and the shooter from the object's BulletStatusC (set by its
// Setting, before the first frame); with setRotation it first turns the object to rotationSetTo
// in world space; it parents the object to the shooter, keeps its own x and y and takes the
// shooter's z, and destroys it after `duration`. Without a shooter it stays where it is.
// Touching a "Wall" ends a non-piercing object, showing hitEffect at its place.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/type_builder.h"

namespace pb::game {

class BulletSetParentC : public Component {
  public:
    float duration = 1;
    bool penetrate = false;
    TemplateRef hitEffect;
    bool setRotation = false;
    Vec3 rotationSetTo{};

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace pb::game
