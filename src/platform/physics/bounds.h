/*
 * Stores a box as centre and half size, from which corners, full size and overlap tests are worked
 * out on demand.
 */
#pragma once
// An axis-aligned box in world space, as a collider's bounds.
#include <algorithm>

#include "platform/core/math.h"

namespace pb {

struct Bounds {
    Vec3 center;
    Vec3 extents;  // half the size

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.f; }
    // The faces count as inside.
    bool contains(const Vec3& p) const {
        return p.x >= center.x - extents.x && p.x <= center.x + extents.x && p.y >= center.y - extents.y &&
               p.y <= center.y + extents.y && p.z >= center.z - extents.z && p.z <= center.z + extents.z;
    }
    // Boxes overlap unless some axis separates them. Touching counts: centres 3 apart with extents
    // 1 and 2 give 3 > 3, which is false.
    bool intersects(const Bounds& o) const {
        auto apart = [](float c0, float e0, float c1, float e1) { return std::abs(c0 - c1) > e0 + e1; };
        return !apart(center.x, extents.x, o.center.x, o.extents.x) &&
               !apart(center.y, extents.y, o.center.y, o.extents.y) &&
               !apart(center.z, extents.z, o.center.z, o.extents.z);
    }
};

}  // namespace pb
