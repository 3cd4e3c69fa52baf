#pragma once
// Marks a box of the scene for the nav mesh without any physics: a walkable box (ground, a
// platform) or, with area 0, an obstacle. Size and center are in the object's space, so the box
// follows the object's position, rotation and scale at the time of the build.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/navigation/nav_types.h"

namespace pb {

class NavMeshGeometry;

class NavMeshSourceBox : public Component {
  public:
    Vec3 size = Vec3::one();
    Vec3 center;
    int area = kNavAreaWalkable;

    // Appends the box; a bad area or size is logged and skipped.
    void collect(NavMeshGeometry& geometry) const;
};

}  // namespace pb
