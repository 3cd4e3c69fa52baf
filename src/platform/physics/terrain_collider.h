#pragma once
// The collision surface of the Terrain on the same object (a height field that matches
// Terrain::SampleHeight exactly). Without a Terrain it stays out of the world.
#include "platform/physics/collider.h"

namespace pb {

class TerrainCollider : public Collider {
  public:
    ColliderShape shapeKind() const override { return ColliderShape::Terrain; }
};

}  // namespace pb
