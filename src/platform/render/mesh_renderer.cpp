#include "platform/render/mesh_renderer.h"

#include "platform/core/type_builder.h"

namespace pb {
static const bool registered =
    registerComponent<MeshRenderer>("MeshRenderer", [](TypeBuilder<MeshRenderer>& t) {
        t.field("mesh", &MeshRenderer::mesh)
            .field("center", &MeshRenderer::center)
            .field("size", &MeshRenderer::size)
            .field("color", &MeshRenderer::color)
            .field("castShadows", &MeshRenderer::castShadows);
    });
}  // namespace pb
