#pragma once
// The input of a nav mesh build: a triangle soup in world space with an area per triangle, plus
// solid boxes. Sources of every kind (our own components, the physics layer's colliders and
// terrain) append to one NavMeshGeometry, which is then built or found in the cache by its hash.
//
// Contract:
// - Triangle faces count whatever their winding; a face steeper than the agent's maximum slope is
//   not walkable, whatever its area.
// - A box with area 0 is an obstacle: solid, never walkable, and kept an agent's radius clear
//   even where it is lower than the agent can climb. A box with a walkable area is solid and
//   walkable on top (a platform, a crate to stand on).
// - Areas above kNavMaxArea and malformed meshes are refused: the add returns false and adds
//   nothing.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/navigation/nav_types.h"

namespace pb {

struct NavBox {
    Vec3 center;
    Vec3 halfExtents;
    Quat rotation;
    int area = kNavAreaNotWalkable;

    // The eight corners in world space.
    std::vector<Vec3> corners() const;
};

class NavMeshGeometry {
  public:
    std::vector<Vec3> vertices;
    std::vector<int> indices;    // three per triangle, into vertices
    std::vector<uint8_t> areas;  // one per triangle
    std::vector<NavBox> boxes;

    bool addTriangle(const Vec3& a, const Vec3& b, const Vec3& c, int area);
    // `indices` index `meshVertices`; every index must be in range and the count a multiple of 3.
    bool addMesh(const std::vector<Vec3>& meshVertices, const std::vector<int>& meshIndices, int area);
    bool addBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, int area);

    size_t triangleCount() const { return areas.size(); }
    // Nothing walkable to build from.
    bool walkableEmpty() const;
    uint64_t hash() const;
};

}  // namespace pb
