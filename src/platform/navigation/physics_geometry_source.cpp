/*
 * Turns terrains and marked colliders into geometry for a nav mesh build. collect makes two passes
 * over the engine's objects: terrains first, which need no modifier, then objects with a
 * NavMeshModifier, whose solid box and mesh colliders are added. Nothing is kept between calls, so
 * each build reads the scene as it then stands.
 */
#include "platform/navigation/physics_geometry_source.h"

#include "platform/navigation/nav_mesh_geometry.h"
#include "platform/navigation/nav_mesh_modifier.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/terrain.h"

namespace pb {

namespace {
void addTerrain(const Terrain& terrain, int area, NavMeshGeometry& g) {
    if (!terrain.ensureLoaded()) return;
    const int n = terrain.samplesPerSide();
    // The spacing below divides by n - 1, so a single sample would divide by zero.
    if (n < 2) return;
    const Vec3 origin = terrain.transform().position();
    // n samples span n - 1 cells: 5 samples over a size of 100 lie 25 apart.
    const float dx = terrain.size.x / static_cast<float>(n - 1);
    const float dz = terrain.size.z / static_cast<float>(n - 1);
    std::vector<Vec3> vertices;
    vertices.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            vertices.push_back(origin + Vec3{dx * static_cast<float>(x),
                                             terrain.normalizedHeight(x, z) * terrain.size.y,
                                             dz * static_cast<float>(z)});
    // The same split of each cell as the collider, so agents stand where the dog does.
    std::vector<int> indices;
    indices.reserve(static_cast<size_t>(n - 1) * static_cast<size_t>(n - 1) * 6);
    for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x) {
            // Vertices lie row by row with x running fastest. With n = 3, the cell at x = 1, z = 0
            // has corners 1, 2, 4, 5 and gives triangles 1 4 2 and 2 4 5, both wound the same way.
            int a = z * n + x, b = a + 1, c = a + n, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    g.addMesh(vertices, indices, area);
}
}  // namespace

void PhysicsGeometrySource::collect(NavMeshGeometry& g) {
    for (Terrain* terrain : engine_.findObjectsOfType<Terrain>()) {
        if (!terrain->isActiveAndEnabled()) continue;
        auto* mod = terrain->gameObject().getComponent<NavMeshModifier>();
        if (mod && mod->ignoreFromBuild) continue;
        addTerrain(*terrain, mod ? mod->area : kNavAreaWalkable, g);
    }
    for (NavMeshModifier* mod : engine_.findObjectsOfType<NavMeshModifier>()) {
        if (!mod->isActiveAndEnabled() || mod->ignoreFromBuild) continue;
        GameObject& go = mod->gameObject();
        for (BoxCollider* box : go.getComponents<BoxCollider>()) {
            if (!box->isActiveAndEnabled() || box->isTrigger || box->attachedRigidbody()) continue;
            const Transform& t = go.transform();
            // addBox is given half sizes: a size of 2, 4, 6 at scale 1 goes in as 1, 2, 3.
            g.addBox(t.transformPoint(box->center), scale(box->size, t.lossyScale()) * 0.5f, t.rotation(),
                     mod->area);
        }
        for (MeshCollider* mesh : go.getComponents<MeshCollider>()) {
            if (!mesh->isActiveAndEnabled() || mesh->isTrigger) continue;
            std::vector<Vec3> world;
            world.reserve(mesh->vertices.size());
            // Points are moved to world space in their original order, so the collider's triangle
            // indices still fit.
            for (const Vec3& v : mesh->vertices) world.push_back(go.transform().transformPoint(v));
            g.addMesh(world, mesh->triangles, mod->area);
        }
    }
}

}  // namespace pb
