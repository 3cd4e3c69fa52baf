/*
 * Registers SphereCollider as a component whose fields are those addColliderFields adds, followed
 * by its own radius.
 */
#include "platform/physics/sphere_collider.h"

#include "platform/physics/collider_fields.h"

namespace pb {

static const bool registered =
    registerComponent<SphereCollider>("SphereCollider", [](TypeBuilder<SphereCollider>& t) {
        addColliderFields(t);
        t.field("radius", &SphereCollider::radius);
    });

}  // namespace pb
