/*
 * Registers the box collider with the shared collider fields plus its own size.
 */
#include "platform/physics/box_collider.h"

#include "platform/physics/collider_fields.h"

namespace pb {

static const bool registered = registerComponent<BoxCollider>("BoxCollider", [](TypeBuilder<BoxCollider>& t) {
    addColliderFields(t);
    t.field("size", &BoxCollider::size);
});

}  // namespace pb
