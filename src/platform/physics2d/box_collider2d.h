#pragma once
// A rectangle of `size` (x and y) around the collider's offset.
#include "platform/physics2d/collider2d.h"

namespace pb {

class BoxCollider2D : public Collider2D {
  public:
    Vec3 size{1, 1, 0};
    Collider2DShape shapeKind() const override { return Collider2DShape::Box; }
};

}  // namespace pb
