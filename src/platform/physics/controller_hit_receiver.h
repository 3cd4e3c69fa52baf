#pragma once
// What a CharacterController reports of each collider it touched during a Move, to the
// components of its own object that also derive from ControllerHitReceiver:
//
//   class CharacterMotorC : public Component, public ControllerHitReceiver { ... };
//
// The hits of one Move are delivered after the controller has reached its new position, in the
// order they happened, to live components only. A receiver may move, disable or destroy
// anything, including calling Move again (those hits are reported after the outer ones).
#include "platform/core/math.h"

namespace pb {

class CharacterController;
class Collider;

struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Vec3 point;            // on the touched surface, world space
    Vec3 normal;           // of the touched surface, towards the controller
    Vec3 moveDirection;    // unit direction the controller was moving in when it touched
    float moveLength = 0;  // how far the controller had moved in this Move until the touch
};

class ControllerHitReceiver {
  public:
    virtual ~ControllerHitReceiver() = default;
    virtual void OnControllerColliderHit(const ControllerColliderHit& hit) = 0;
};

}  // namespace pb
