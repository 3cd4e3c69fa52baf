/*
 * Registers Material during static initialisation, with mainTexture as its one content field.
 */
#include "platform/render/material.h"

#include "platform/core/type_builder.h"

namespace pb {
static const bool registered = registerComponent<Material>(
    "Material", [](TypeBuilder<Material>& t) { t.field("mainTexture", &Material::mainTexture); });
}  // namespace pb
