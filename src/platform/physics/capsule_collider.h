#pragma once
// A capsule collider: `height` is the full length including both caps, along `direction` of
// the object's local axes; scale along that axis stretches the height, the larger of the other
// two scales the radius.
#include "platform/physics/collider.h"

namespace pb {

enum class Axis : uint8_t { X, Y, Z };

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.f;
    Axis direction = Axis::Y;
    ColliderShape shapeKind() const override { return ColliderShape::Capsule; }
};

}  // namespace pb
