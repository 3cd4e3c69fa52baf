#include "platform/render/material.h"

#include "platform/core/type_builder.h"

namespace pb {
static const bool registered = registerComponent<Material>("Material", [](TypeBuilder<Material>& t) {
    t.field("mainTexture", &Material::mainTexture)
        .field("color", &Material::color)
        .field("alpha", &Material::alpha)
        .field("textureOffset", &Material::textureOffset)
        .field("textureScale", &Material::textureScale);
});
}  // namespace pb
