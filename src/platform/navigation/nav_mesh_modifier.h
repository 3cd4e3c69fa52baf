#pragma once
// Marks an object's solid colliders as nav mesh geometry: walkable ground of an area, or an
// obstacle (area 0). Terrains count as walkable ground without one; a modifier on a terrain's
// object changes its area, or leaves it out with ignoreFromBuild.
#include "platform/core/component.h"
#include "platform/navigation/nav_types.h"

namespace pb {

class NavMeshModifier : public Component {
  public:
    int area = kNavAreaWalkable;
    bool ignoreFromBuild = false;
};

}  // namespace pb
