#pragma once
// Triangle meshes on the CPU, as a renderer uploads them: the built-in primitives that
// MeshRenderer names and collider stand-ins use, and the terrain surface from a height field.
// Primitives are unit sized around the origin: the cube spans -0.5..0.5, the sphere has a
// diameter of 1, the capsule and cylinder are 1 across and 2 high along y (the usual engine's),
// the cone is 1 across and 1 high from its base at y = -0.5, the plane is 10 x 10 facing +y.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/render_snapshot.h"

namespace pb {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    float u = 0, v = 0;
    Vec3 color = Vec3::one();  // multiplied with the material's
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles
};

// Null for a name that is not a primitive (a model then).
std::optional<MeshData> primitiveMesh(std::string_view name);
// The terrain's surface in world space, coloured by height (meadow, turf, rock, snow) and darkened
// into rock on steep slopes.
MeshData terrainMesh(const RenderTerrain& terrain);
// The colour of terrain ground at a normalised height (0..1) with the surface's up component of
// its normal (1 flat, 0 a wall).
Vec3 terrainColor(float height01, float upness);

}  // namespace pb
