#pragma once
// What navigation queries return, and the area conventions shared by the build, the queries and
// the agents.
//
// Areas: 0 is not walkable (obstacles; the mesh never contains it), 1 is the default walkable
// area, 2..16 are further walkable areas with their own traversal cost. Detour keeps 16 bits of
// flags per polygon, which is where the limit of 16 walkable areas comes from. An area mask picks
// areas by bit: bit 0 is area 1 and bit n is area n + 1, so a mask of 1 means "the default walkable
// area only" and kNavAllAreas takes every area.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace pb {

constexpr int kNavAreaNotWalkable = 0;
constexpr int kNavAreaWalkable = 1;
constexpr int kNavMaxArea = 16;
constexpr uint32_t kNavAllAreas = 0xffffffffu;

constexpr uint32_t navAreaMask(int area) {
    return area >= 1 && area <= kNavMaxArea ? 1u << (area - 1) : 0u;
}

// The nearest mesh point found by a sample.
struct NavHit {
    Vec3 position;
    float distance = 0;  // from the sampled point
    int area = 0;
};

// Complete: the path ends at the requested point. Partial: the point cannot be reached and the
// path ends at the reachable point closest to it. Invalid: an end is not on the mesh (or no mesh).
enum class NavPathStatus { Complete, Partial, Invalid };

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;  // start, turning points, end; empty when invalid

    float length() const {
        float sum = 0;
        for (size_t i = 1; i < corners.size(); ++i) sum += distance(corners[i - 1], corners[i]);
        return sum;
    }
};

// Where a straight walk over the mesh meets the mesh's edge.
struct NavRaycastHit {
    Vec3 position;
    Vec3 normal;     // of the edge, horizontal
    float distance;  // walked from the start
};

}  // namespace pb
