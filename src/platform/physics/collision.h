#pragma once
// A contact between two solid colliders as one of the two objects sees it, passed to
// OnCollisionEnter / Stay / Exit. Valid only during the hook that receives it.
#include <vector>

#include "platform/core/math.h"

namespace pb {

class Collider;
class Rigidbody;

struct ContactPoint {
    Vec3 point;
    Vec3 normal;           // from the other collider towards this one
    float separation = 0;  // negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* thisCollider = nullptr;    // the receiver's own collider of the pair
    Collider* collider = nullptr;        // the other collider
    Rigidbody* rigidbody = nullptr;      // the other collider's attached rigidbody, if any
    Vec3 relativeVelocity;               // this body's velocity minus the other's
    Vec3 impulse;                        // total impulse the solver applied to this pair in the step
    std::vector<ContactPoint> contacts;  // empty on exit
};

}  // namespace pb
