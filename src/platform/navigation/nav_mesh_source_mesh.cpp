/*
 * Registers the mesh component and appends its triangles, moved to world space, to the geometry of
 * a build.
 */
#include "platform/navigation/nav_mesh_source_mesh.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/navigation/nav_mesh_geometry.h"

namespace pb {

static const bool registered = registerComponent<NavMeshSourceMesh>("NavMeshSourceMesh", [](auto& t) {
    t.field("vertices", &NavMeshSourceMesh::vertices)
        .field("indices", &NavMeshSourceMesh::indices)
        .field("area", &NavMeshSourceMesh::area);
});

void NavMeshSourceMesh::collect(NavMeshGeometry& geometry) const {
    const Transform& t = transform();
    std::vector<Vec3> world;
    world.reserve(vertices.size());
    // Points move one for one and in order, so the component's indices fit the world copy
    // unchanged; addMesh() shifts them to their place in the shared arrays.
    for (const Vec3& v : vertices) world.push_back(t.transformPoint(v));
    if (!geometry.addMesh(world, indices, area))
        engine().log().warning(
            t.path() + ": NavMeshSourceMesh skipped: indices must come in threes within the " +
            std::to_string(vertices.size()) + " vertices and area be 0 to " + std::to_string(kNavMaxArea));
}

}  // namespace pb
