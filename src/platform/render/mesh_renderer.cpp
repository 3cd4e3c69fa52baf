/*
 * Registers the MeshRenderer component and its fields by name during static initialisation, and
 * decides which mesh names mean a built-in primitive.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/type_builder.h"

namespace pb {

// Exact, case-sensitive match. Keep the list equal to the names primitiveMesh builds, or a listed
// name would yield no mesh.
bool MeshName::isPrimitive(std::string_view name) {
    for (std::string_view p : {"Cube", "Sphere", "Capsule", "Cylinder", "Cone", "Plane"})
        if (name == p) return true;
    return false;
}

static const bool registered =
    registerComponent<MeshRenderer>("MeshRenderer", [](TypeBuilder<MeshRenderer>& t) {
        t.field("mesh", &MeshRenderer::mesh)
            .field("center", &MeshRenderer::center)
            .field("size", &MeshRenderer::size)
            .field("color", &MeshRenderer::color)
            .field("castShadows", &MeshRenderer::castShadows)
            .field("material", &MeshRenderer::material);
    });
}  // namespace pb
