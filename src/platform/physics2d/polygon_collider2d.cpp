/*
 * Registers the polygon collider by name: the shared 2D collider fields first, then its corners.
 */
#include "platform/physics2d/polygon_collider2d.h"

namespace pb {

static const bool registered =
    registerComponent<PolygonCollider2D>("PolygonCollider2D", [](TypeBuilder<PolygonCollider2D>& t) {
        addCollider2DFields(t);
        t.field("points", &PolygonCollider2D::points);
    });

}  // namespace pb
