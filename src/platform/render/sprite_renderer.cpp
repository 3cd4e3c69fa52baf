/*
 * Registers SpriteRenderer during static initialisation and ties the field names used in content
 * records to its members, so they can be decoded by name.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/core/type_builder.h"

namespace pb {
static const bool registered =
    registerComponent<SpriteRenderer>("SpriteRenderer", [](TypeBuilder<SpriteRenderer>& t) {
        t.field("sprite", &SpriteRenderer::sprite)
            .field("color", &SpriteRenderer::color)
            .field("size", &SpriteRenderer::size)
            .field("sortingOrder", &SpriteRenderer::sortingOrder);
    });
}  // namespace pb
