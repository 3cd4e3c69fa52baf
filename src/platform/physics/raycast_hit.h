#pragma once
// What a ray, line or sphere cast met first (or each thing it met, for the "all" queries).
#include "platform/core/math.h"

namespace pb {

class Collider;

struct RaycastHit {
    Vec3 point;          // on the surface, in world space
    Vec3 normal;         // of the surface at the point, facing the ray
    float distance = 0;  // from the query's origin along its direction
    Collider* collider = nullptr;
};

}  // namespace pb
