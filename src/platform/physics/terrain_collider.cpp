/*
 * Registers TerrainCollider under its type name during static initialisation, taking its fields
 * from addColliderFields.
 */
#include "platform/physics/terrain_collider.h"

#include "platform/physics/collider_fields.h"

namespace pb {

static const bool registered = registerComponent<TerrainCollider>(
    "TerrainCollider", [](TypeBuilder<TerrainCollider>& t) { addColliderFields(t); });

}  // namespace pb
