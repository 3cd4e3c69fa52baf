/*
 * Registers MeshCollider during static initialization, with the shared collider fields and its
 * vertex and triangle arrays.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/physics/collider_fields.h"

namespace pb {

static const bool registered =
    registerComponent<MeshCollider>("MeshCollider", [](TypeBuilder<MeshCollider>& t) {
        addColliderFields(t);
        t.field("vertices", &MeshCollider::vertices).field("triangles", &MeshCollider::triangles);
    });

}  // namespace pb
