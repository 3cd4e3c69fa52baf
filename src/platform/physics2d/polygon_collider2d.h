#pragma once
// A convex polygon through `points` (x and y of each, local units, 3 to 8 of them); the world
// takes their convex hull, so the order of the corners does not matter.
#include <vector>

#include "platform/physics2d/collider2d.h"

namespace pb {

class PolygonCollider2D : public Collider2D {
  public:
    static constexpr size_t kMaxPoints = 8;
    std::vector<Vec3> points{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    Collider2DShape shapeKind() const override { return Collider2DShape::Polygon; }
};

}  // namespace pb
