#pragma once
// A static triangle mesh given in content: `vertices` in the object's local space and
// `triangles`, three vertex indices per triangle. It may be moved by game code but never shapes a
// dynamic body (such a body ignores it); a trigger mesh reports overlaps like any collider.
#include <vector>

#include "platform/physics/collider.h"

namespace pb {

class MeshCollider : public Collider {
  public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    ColliderShape shapeKind() const override { return ColliderShape::Mesh; }
};

}  // namespace pb
