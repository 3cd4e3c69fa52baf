#pragma once
// Feeds the physics layer's static geometry to nav mesh builds: every active terrain as walkable
// ground, and the solid box and mesh colliders of objects marked with a NavMeshModifier, with the
// modifier's area. Colliders that move with a rigidbody never count.
#include "platform/core/engine.h"
#include "platform/navigation/nav_geometry_source.h"

namespace pb {

class PhysicsGeometrySource : public NavGeometrySource {
  public:
    explicit PhysicsGeometrySource(Engine& engine) : engine_(engine) {}
    void collect(NavMeshGeometry& geometry) override;

  private:
    Engine& engine_;
};

}  // namespace pb
