#pragma once
// Anything that contributes walkable ground or obstacles to the nav mesh (the physics layer's
// static colliders and terrain, for one). Registered with NavigationWorld::addSource; collect()
// runs at every scene build and appends world-space geometry. It may not touch the world's
// agents or start a build.
namespace pb {

class NavMeshGeometry;

class NavGeometrySource {
  public:
    virtual ~NavGeometrySource() = default;
    virtual void collect(NavMeshGeometry& geometry) = 0;
};

}  // namespace pb
