#pragma once
// Marks a triangle mesh of the scene for the nav mesh without any physics: ground, ramps,
// stairs as designer data. Vertices are in the object's space; every triangle gets `area`.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/navigation/nav_types.h"

namespace pb {

class NavMeshGeometry;

class NavMeshSourceMesh : public Component {
  public:
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle
    int area = kNavAreaWalkable;

    // Appends the mesh in world space; a malformed mesh is logged and skipped whole.
    void collect(NavMeshGeometry& geometry) const;
};

}  // namespace pb
