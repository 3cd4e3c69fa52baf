#pragma once
// A box collider: `size` in the object's local space, centred on `center`.
#include "platform/physics/collider.h"

namespace pb {

class BoxCollider : public Collider {
  public:
    Vec3 size = Vec3::one();
    ColliderShape shapeKind() const override { return ColliderShape::Box; }
};

}  // namespace pb
