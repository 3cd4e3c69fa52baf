#include "platform/render/mesh_renderer.h"

#include "platform/core/type_builder.h"

namespace pb {
static const bool registered = registerComponent<MeshRenderer>(
    "MeshRenderer", [](TypeBuilder<MeshRenderer>& t) { t.field("material", &MeshRenderer::material); });
}  // namespace pb
