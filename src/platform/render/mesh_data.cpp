/*
 * Builds triangle meshes on the CPU from formulas alone: flat faces through quad, round bodies by
 * turning a profile through lathe, and terrain from a grid of heights. The round builders give
 * lathe a callback that returns radius, height and normal per ring; cylinder and cone then append
 * flat discs with vertices of their own. primitiveMesh picks a builder by name and makes a new
 * mesh on each call, so nothing is cached here. Terrain vertices also take a colour from
 * terrainColor, while primitives keep the vertex default.
 */
#include "platform/render/mesh_data.h"

#include <algorithm>
#include <cmath>

namespace pb {

namespace {

// Appends triangles a-b-c and a-c-d. Indices start at the current vertex count, so quads can
// follow one another in one mesh: the second has base 4 and indexes 4, 5, 6, 4, 6, 7. The normal
// is stored as given, not computed from the corners.
void quad(MeshData& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& n) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, 0, 0});
    m.vertices.push_back({b, n, 1, 0});
    m.vertices.push_back({c, n, 1, 1});
    m.vertices.push_back({d, n, 0, 1});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Each face owns its four corners, 24 vertices in all, because a corner shared by three faces
// could hold just one normal and the edges would shade as if rounded.
MeshData cube() {
    MeshData m;
    const float h = 0.5f;
    quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    quad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
    quad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
    quad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
    quad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
    quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    return m;
}

// A surface of revolution around y: `ring(i)` gives radius and height of ring i of `rings`,
// with the normal's (radial, y) direction.
template <class Ring>
MeshData lathe(int rings, int segments, Ring ring) {
    MeshData m;
    for (int i = 0; i <= rings; ++i) {
        float r, y, nr, ny;
        ring(i, r, y, nr, ny);
        // The last column repeats the first one's position with u = 1 in place of 0; with shared
        // vertices the whole texture would run backwards across the last segment.
        for (int j = 0; j <= segments; ++j) {
            const float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const float c = std::cos(a), s = std::sin(a);
            m.vertices.push_back({{r * c, y, r * s},
                                  Vec3{nr * c, ny, nr * s}.normalized(),
                                  static_cast<float>(j) / static_cast<float>(segments),
                                  static_cast<float>(i) / static_cast<float>(rings)});
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(rings); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
            // With 24 segments a row is 25 vertices, so ring 1, segment 2 gives a = 27, b = 52 and
            // the triangles 27, 52, 28 and 28, 52, 53. The cross product of their edges points
            // outward as long as y rises with i, which the ring callbacks here keep to.
            const uint32_t a = i * row + j, b = a + row;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

MeshData sphere() {
    const int rings = 16;
    return lathe(rings, 24, [&](int i, float& r, float& y, float& nr, float& ny) {
        // Latitude runs from -90 degrees at ring 0 through 0 at ring 8 to +90 at ring 16. At the
        // poles the radius shrinks to about 0, so one triangle of each cell there has no area.
        const float phi = kPi * static_cast<float>(i) / static_cast<float>(rings) - kPi / 2;
        r = 0.5f * std::cos(phi);
        y = 0.5f * std::sin(phi);
        nr = std::cos(phi);
        ny = std::sin(phi);
    });
}

MeshData capsule() {
    // Two half spheres of radius 0.5 joined by a cylinder, 2 high in all.
    const int cap = 8;
    return lathe(2 * cap + 1, 24, [&](int i, float& r, float& y, float& nr, float& ny) {
        const bool top = i > cap;
        // The equator is emitted twice: i = 8 and i = 9 both give k = 8 and phi = 0, but y = -0.5
        // and y = 0.5. The strip between these two rings is the straight wall, which is why lathe
        // gets one ring more than the two halves need.
        const int k = top ? i - 1 : i;
        const float phi = kPi * static_cast<float>(k) / static_cast<float>(2 * cap) - kPi / 2;
        r = 0.5f * std::cos(phi);
        y = 0.5f * std::sin(phi) + (top ? 0.5f : -0.5f);
        nr = std::cos(phi);
        ny = std::sin(phi);
    });
}

MeshData cylinder() {
    MeshData m = lathe(1, 24, [](int i, float& r, float& y, float& nr, float& ny) {
        r = 0.5f;
        y = i == 0 ? -1.f : 1.f;
        nr = 1;
        ny = 0;
    });
    for (float y : {-1.f, 1.f}) {
        // Each end disc has its own centre and rim, since the wall's rim vertices carry sideways
        // normals and cannot also face up or down.
        const auto centre = static_cast<uint32_t>(m.vertices.size());
        const Vec3 n{0, y, 0};
        m.vertices.push_back({{0, y, 0}, n, 0.5f, 0.5f});
        for (int j = 0; j <= 24; ++j) {
            const float a = 2 * kPi * static_cast<float>(j) / 24;
            m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)},
                                  n,
                                  0.5f + 0.5f * std::cos(a),
                                  0.5f + 0.5f * std::sin(a)});
        }
        // The rim has 25 points, so the last triangle's centre + 2 + 23 is still the disc's final
        // vertex.
        for (uint32_t j = 0; j < 24; ++j)
            m.indices.insert(m.indices.end(), {centre, centre + 1 + j, centre + 2 + j});
    }
    return m;
}

MeshData cone() {
    MeshData m = lathe(1, 24, [](int i, float& r, float& y, float& nr, float& ny) {
        r = i == 0 ? 0.5f : 0.f;
        y = i == 0 ? -0.5f : 0.5f;
        // The radius falls by 0.5 over a height of 1, so the wall runs along (-0.5, 1) and (1,
        // 0.5) is perpendicular to it. lathe normalises it.
        nr = 1;
        ny = 0.5f;
    });
    const auto centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, -0.5f, 0}, {0, -1, 0}, 0.5f, 0.5f});
    for (int j = 0; j <= 24; ++j) {
        const float a = 2 * kPi * static_cast<float>(j) / 24;
        m.vertices.push_back({{0.5f * std::cos(a), -0.5f, 0.5f * std::sin(a)}, {0, -1, 0}, 0, 0});
    }
    for (uint32_t j = 0; j < 24; ++j)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + j, centre + 2 + j});
    return m;
}

MeshData plane() {
    MeshData m;
    quad(m, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
    return m;
}

}  // namespace

// The match is exact and case-sensitive. A name added here also belongs in MeshName::isPrimitive,
// which keeps its own list.
std::optional<MeshData> primitiveMesh(std::string_view name) {
    if (name == "Cube") return cube();
    if (name == "Sphere") return sphere();
    if (name == "Capsule") return capsule();
    if (name == "Cylinder") return cylinder();
    if (name == "Cone") return cone();
    if (name == "Plane") return plane();
    return std::nullopt;
}

Vec3 terrainColor(float h, float upness) {
    const Vec3 grass{0.42f, 0.62f, 0.27f}, dark{0.3f, 0.48f, 0.2f}, rock{0.45f, 0.42f, 0.38f},
        snow{0.93f, 0.94f, 0.96f};
    // Meadow on the low ground, darker turf up the hills, then rock and snow.
    Vec3 c = h < 0.45f   ? lerp(grass, dark, h / 0.45f)
             : h < 0.75f ? lerp(dark, rock, (h - 0.45f) / 0.3f)
                         : lerp(rock, snow, std::clamp((h - 0.75f) / 0.15f, 0.f, 1.f));
    // Steep ground shows bare rock whatever its height.
    const float steep = std::clamp((0.85f - upness) / 0.25f, 0.f, 1.f);
    // At upness 0.85 and above the height colour stays as it is, at 0.6 and below it is all rock,
    // and 0.725 mixes them half and half.
    return lerp(c, rock, steep);
}

MeshData terrainMesh(const RenderTerrain& t) {
    MeshData m;
    const int n = t.resolution;
    // Fewer than two samples a side would make cells zero and divide by it below. Bad input gives
    // an empty mesh, not an error.
    if (n < 2 || !t.heights || t.heights->size() < static_cast<size_t>(n) * static_cast<size_t>(n)) return m;
    const auto& h = *t.heights;
    const float cells = static_cast<float>(n - 1);
    const float dx = t.size.x / cells, dz = t.size.z / cells;
    // Clamping lets border vertices ask for neighbours beyond the grid; they get the edge height
    // back.
    auto at = [&](int x, int z) {
        x = std::clamp(x, 0, n - 1);
        z = std::clamp(z, 0, n - 1);
        return h[static_cast<size_t>(z) * static_cast<size_t>(n) + static_cast<size_t>(x)];
    };
    m.vertices.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float y = at(x, z);
            const float sx = (at(x + 1, z) - at(x - 1, z)) * t.size.y / (2 * dx);
            const float sz = (at(x, z + 1) - at(x, z - 1)) * t.size.y / (2 * dz);
            // For a surface y = f(x, z) the upward normal is (-df/dx, 1, -df/dz). The slopes are
            // in world units, so a taller size.y also makes more ground count as steep.
            const Vec3 normal = Vec3{-sx, 1, -sz}.normalized();
            MeshVertex v;
            v.position =
                t.origin + Vec3{static_cast<float>(x) * dx, y * t.size.y, static_cast<float>(z) * dz};
            v.normal = normal;
            // The texture repeats every 4 world units whatever the resolution: a terrain 100 wide
            // has u from 0 to 25.
            v.u = static_cast<float>(x) / cells * t.size.x / 4;
            v.v = static_cast<float>(z) / cells * t.size.z / 4;
            v.color = terrainColor(y, normal.y);
            m.vertices.push_back(v);
        }
    // Split each cell by the diagonal from (x, z+1) to (x+1, z), as the collider does.
    for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x) {
            const auto i00 = static_cast<uint32_t>(z * n + x), i10 = i00 + 1;
            const auto i01 = static_cast<uint32_t>((z + 1) * n + x), i11 = i01 + 1;
            // With n = 3, the cell x = 1, z = 0 has corners 1, 2, 4, 5 and gives triangles 1, 4, 2
            // and 2, 4, 5, whose edge cross products point up.
            m.indices.insert(m.indices.end(), {i00, i01, i10, i10, i01, i11});
        }
    return m;
}

}  // namespace pb
