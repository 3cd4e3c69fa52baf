#pragma once
// Small walkable worlds for the navigation tests: flat quads, boxes, and a world with the
// navigation service whose cache lives in the test's temporary data folder.
#include <memory>

#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_geometry.h"
#include "platform/navigation/navigation_world.h"
#include "test_world.h"

namespace pb::test {

// A flat quad from (x0, z0) to (x1, z1) at height y.
inline void addQuad(NavMeshGeometry& g, float x0, float z0, float x1, float z1, float y = 0,
                    int area = kNavAreaWalkable) {
    g.addTriangle({x0, y, z0}, {x1, y, z0}, {x1, y, z1}, area);
    g.addTriangle({x0, y, z0}, {x1, y, z1}, {x0, y, z1}, area);
}

// An obstacle standing on the ground, `height` tall.
inline void addObstacle(NavMeshGeometry& g, float x0, float z0, float x1, float z1, float height = 2) {
    g.addBox({(x0 + x1) / 2, height / 2, (z0 + z1) / 2}, {(x1 - x0) / 2, height / 2, (z1 - z0) / 2}, {},
             kNavAreaNotWalkable);
}

inline NavigationOptions cacheIn(const TestWorld& world) {
    NavigationOptions o;
    o.cacheFolder = world.dataDir.path() / "navcache";
    return o;
}

inline Vec3 flat(const Vec3& v) {
    return {v.x, 0, v.z};
}

}  // namespace pb::test
