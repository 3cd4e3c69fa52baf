#pragma once
// A sphere collider of `radius` around `center`; the largest axis of the object's scale applies.
#include "platform/physics/collider.h"

namespace pb {

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;
    ColliderShape shapeKind() const override { return ColliderShape::Sphere; }
};

}  // namespace pb
