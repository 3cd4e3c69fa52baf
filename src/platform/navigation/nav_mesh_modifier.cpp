/*
 * Registers NavMeshModifier during static initialization under its type name, with its area and
 * build opt-out as named fields.
 */
#include "platform/navigation/nav_mesh_modifier.h"

#include "platform/core/type_builder.h"

namespace pb {

static const bool registered =
    registerComponent<NavMeshModifier>("NavMeshModifier", [](TypeBuilder<NavMeshModifier>& t) {
        t.field("area", &NavMeshModifier::area).field("ignoreFromBuild", &NavMeshModifier::ignoreFromBuild);
    });

}  // namespace pb
