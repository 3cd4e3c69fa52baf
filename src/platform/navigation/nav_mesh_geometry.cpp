/*
 * Gathers the world-space input of a nav mesh build into flat arrays and tells whether there is
 * anything in it to walk on. Each add checks its whole input before it touches the arrays, so a
 * refusal leaves them as they were and the per-triangle areas stay in step with the index triples.
 * The hash then condenses the gathered content into one value that identifies it.
 */
#include "platform/navigation/nav_mesh_geometry.h"

#include <cmath>

#include "platform/navigation/nav_hasher.h"

namespace pb {

namespace {
bool validArea(int area) {
    return area >= kNavAreaNotWalkable && area <= kNavMaxArea;
}
bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

std::vector<Vec3> NavBox::corners() const {
    std::vector<Vec3> out;
    out.reserve(8);
    for (int i = 0; i < 8; ++i) {
        // The low three bits of i choose the signs of x, y and z: i = 5 (binary 101) gives +x, -y,
        // +z.
        Vec3 local{(i & 1) ? halfExtents.x : -halfExtents.x, (i & 2) ? halfExtents.y : -halfExtents.y,
                   (i & 4) ? halfExtents.z : -halfExtents.z};
        out.push_back(center + rotation * local);
    }
    return out;
}

bool NavMeshGeometry::addTriangle(const Vec3& a, const Vec3& b, const Vec3& c, int area) {
    if (!validArea(area) || !finite(a) || !finite(b) || !finite(c)) return false;
    // New indices start at the old vertex count: with 6 vertices present the triangle gets 6, 7
    // and 8.
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
    areas.push_back(static_cast<uint8_t>(area));
    return true;
}

bool NavMeshGeometry::addMesh(const std::vector<Vec3>& meshVertices, const std::vector<int>& meshIndices,
                              int area) {
    if (!validArea(area) || meshIndices.size() % 3 != 0) return false;
    for (int i : meshIndices)
        if (i < 0 || static_cast<size_t>(i) >= meshVertices.size()) return false;
    for (const Vec3& v : meshVertices)
        if (!finite(v)) return false;
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), meshVertices.begin(), meshVertices.end());
    // Mesh indices count from the mesh's own first vertex, so they are shifted by the vertices
    // already present.
    for (int i : meshIndices) indices.push_back(base + i);
    areas.insert(areas.end(), meshIndices.size() / 3, static_cast<uint8_t>(area));
    return true;
}

bool NavMeshGeometry::addBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, int area) {
    if (!validArea(area) || !finite(center) || !finite(halfExtents)) return false;
    // NaN would pass these comparisons; finite() has already refused it above.
    if (halfExtents.x <= 0 || halfExtents.y <= 0 || halfExtents.z <= 0) return false;
    boxes.push_back({center, halfExtents, rotation.normalized(), area});
    return true;
}

bool NavMeshGeometry::walkableEmpty() const {
    for (uint8_t a : areas)
        if (a != kNavAreaNotWalkable) return false;
    for (const NavBox& b : boxes)
        if (b.area != kNavAreaNotWalkable) return false;
    return true;
}

uint64_t NavMeshGeometry::hash() const {
    NavHasher h;
    // The counts go in first, so the same bytes split differently between the arrays do not look
    // alike to the hasher.
    const uint64_t counts[] = {vertices.size(), indices.size(), areas.size(), boxes.size()};
    h.bytes(counts, sizeof counts);
    h.bytes(vertices.data(), vertices.size() * sizeof(Vec3));
    h.bytes(indices.data(), indices.size() * sizeof(int));
    h.bytes(areas.data(), areas.size());
    for (const NavBox& b : boxes) {
        const float f[] = {b.center.x,      b.center.y,   b.center.z,   b.halfExtents.x, b.halfExtents.y,
                           b.halfExtents.z, b.rotation.x, b.rotation.y, b.rotation.z,    b.rotation.w};
        h.bytes(f, sizeof f);
        h.value(b.area);
    }
    return h.digest();
}

}  // namespace pb
