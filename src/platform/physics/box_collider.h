#pragma once
// A box collider: `size` in the object's local space, centred on `center`. Keep boxes under a
// few hundred units across: Bullet's sweeps lose precision against larger convex shapes, so big
// grounds are better a Terrain or a MeshCollider.
#include "platform/physics/collider.h"

namespace pb {

class BoxCollider : public Collider {
  public:
    Vec3 size = Vec3::one();
    ColliderShape shapeKind() const override { return ColliderShape::Box; }
};

}  // namespace pb
