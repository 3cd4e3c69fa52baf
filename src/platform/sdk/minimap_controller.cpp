/*
 * Keeps a duplicate-free list of minimap markers and converts world positions to map offsets from
 * the tracked player. Start gathers the markers already in the world, and later adds and removals
 * edit the same list. Dead entries are purged on adding and listing rather than by a callback, so
 * the raw pointers handed out are fresh only at the moment of the call.
 */
#include "platform/sdk/minimap_controller.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/sdk/minimap_marker.h"

namespace pb {

static const bool registered =
    registerComponent<MinimapController>("MinimapController", [](TypeBuilder<MinimapController>& t) {
        t.field("player", &MinimapController::player)
            .field("zoom", &MinimapController::zoom)
            .field("view", &MinimapController::view);
        // setPlayer is overloaded, so the cast is needed to pick the GameObject* version.
        t.op("SetPlayer",
             static_cast<void (MinimapController::*)(GameObject*)>(&MinimapController::setPlayer));
    });

void MinimapController::setPlayer(Transform& t) {
    player = &t.gameObject();
}

void MinimapController::Start() {
    for (MinimapMarker* m : engine().findObjectsOfType<MinimapMarker>(true)) addMarker(*m);
}

void MinimapController::compact() {
    // A marker whose destruction is requested but not yet carried out still has a live handle,
    // hence the second test.
    std::erase_if(markers_, [](const Ref<MinimapMarker>& m) { return !m || m->destroyRequested(); });
}

void MinimapController::addMarker(MinimapMarker& marker) {
    compact();
    if (std::none_of(markers_.begin(), markers_.end(),
                     [&](const Ref<MinimapMarker>& m) { return m == &marker; }))
        markers_.emplace_back(&marker);
}

void MinimapController::removeMarker(MinimapMarker& marker) {
    std::erase_if(markers_, [&](const Ref<MinimapMarker>& m) { return m == &marker; });
}

std::vector<MinimapMarker*> MinimapController::markers() {
    compact();
    std::vector<MinimapMarker*> out;
    for (auto& m : markers_) out.push_back(m.get());
    return out;
}

std::vector<MinimapMarker*> MinimapController::visibleMarkers() {
    std::vector<MinimapMarker*> out;
    for (MinimapMarker* m : markers())
        if (m->gameObject().activeInHierarchy()) out.push_back(m);
    return out;
}

Vec3 MinimapController::toMap(const Vec3& world) const {
    const Vec3 origin = player ? player->transform().position() : Vec3{};
    // With the player at x 10 and zoom 2, world x 13 maps to (13 - 10) * 2 = 6.
    return {(world.x - origin.x) * zoom, 0, (world.z - origin.z) * zoom};
}

}  // namespace pb
