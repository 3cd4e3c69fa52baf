/*
 * Registers the path component and works out its world points and length, both from the current
 * transforms.
 */
#include "platform/navigation/waypoint_path.h"

#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"

namespace pb {

static const bool registered = registerComponent<WaypointPath>("WaypointPath", [](auto& t) {
    t.field("points", &WaypointPath::points).field("loop", &WaypointPath::loop);
});

std::vector<Vec3> WaypointPath::worldPoints() const {
    std::vector<Vec3> out;
    const Transform& t = transform();
    if (!t.children().empty()) {
        // Children about to be destroyed are left out; if all are, the result is empty and
        // `points` is not used instead.
        for (const GameObject* child : t.children())
            if (!child->destroyRequested()) out.push_back(child->transform().position());
        return out;
    }
    out.reserve(points.size());
    for (const Vec3& p : points) out.push_back(t.transformPoint(p));
    return out;
}

float WaypointPath::length() const {
    const std::vector<Vec3> p = worldPoints();
    float sum = 0;
    for (size_t i = 1; i < p.size(); ++i) sum += distance(p[i - 1], p[i]);
    // Four corners of a 10 unit square give 30 open and 40 looped.
    if (loop && p.size() > 1) sum += distance(p.back(), p.front());
    return sum;
}

}  // namespace pb
