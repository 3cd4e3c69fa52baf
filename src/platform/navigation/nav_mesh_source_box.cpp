/*
 * Registers the box component and turns it into a world-space box of the geometry, reading the
 * transform at the moment of collection.
 */
#include "platform/navigation/nav_mesh_source_box.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/navigation/nav_mesh_geometry.h"

namespace pb {

static const bool registered = registerComponent<NavMeshSourceBox>("NavMeshSourceBox", [](auto& t) {
    t.field("size", &NavMeshSourceBox::size)
        .field("center", &NavMeshSourceBox::center)
        .field("area", &NavMeshSourceBox::area);
});

void NavMeshSourceBox::collect(NavMeshGeometry& geometry) const {
    const Transform& t = transform();
    const Vec3 half = scale(size, t.lossyScale()) * 0.5f;
    // A mirrored scale gives negative half extents, which addBox() refuses: size 2 with scale -3
    // gives -3, kept as 3.
    const Vec3 absHalf{std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    if (!geometry.addBox(t.transformPoint(center), absHalf, t.rotation(), area))
        engine().log().warning(t.path() + ": NavMeshSourceBox skipped: area must be 0 to " +
                               std::to_string(kNavMaxArea) + " and every size positive");
}

}  // namespace pb
