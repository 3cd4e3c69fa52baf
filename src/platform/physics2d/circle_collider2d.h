#pragma once
// A disc of `radius` around the collider's offset; the larger of the x and y scales applies.
#include "platform/physics2d/collider2d.h"

namespace pb {

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;
    Collider2DShape shapeKind() const override { return Collider2DShape::Circle; }
};

}  // namespace pb
