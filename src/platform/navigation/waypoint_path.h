#pragma once
// A designer-made path of straight segments: the object's children in their order, or, when it
// has none, `points` in the object's space. Read afresh on every call, so moving waypoints are
// followed. With `loop` the last point leads back to the first.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pb {

class WaypointPath : public Component {
  public:
    std::vector<Vec3> points;
    bool loop = false;

    // World-space points, children (active or not) first.
    std::vector<Vec3> worldPoints() const;
    // Along every segment, the closing one included when looping.
    float length() const;
};

}  // namespace pb
