/*
 * Registers CircleCollider2D with the type registry during static initialization: shared collider
 * fields first, then radius.
 */
#include "platform/physics2d/circle_collider2d.h"

namespace pb {

static const bool registered =
    registerComponent<CircleCollider2D>("CircleCollider2D", [](TypeBuilder<CircleCollider2D>& t) {
        addCollider2DFields(t);
        t.field("radius", &CircleCollider2D::radius);
    });

}  // namespace pb
