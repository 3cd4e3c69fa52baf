/*
 * Registers BoxCollider2D with the type registry, exposing its size after the shared collider
 * fields.
 */
#include "platform/physics2d/box_collider2d.h"

namespace pb {

static const bool registered =
    registerComponent<BoxCollider2D>("BoxCollider2D", [](TypeBuilder<BoxCollider2D>& t) {
        addCollider2DFields(t);
        t.field("size", &BoxCollider2D::size);
    });

}  // namespace pb
