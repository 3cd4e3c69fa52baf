/*
 * Ties a marker's visibility to the active state of its own object and reports the marker to a
 * controller on Start.
 */
#include "platform/sdk/minimap_marker.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/sdk/minimap_controller.h"

namespace pb {

static const bool registered =
    registerComponent<MinimapMarker>("MinimapMarker", [](TypeBuilder<MinimapMarker>& t) {
        t.field("icon", &MinimapMarker::icon);
        t.op("SetShown", &MinimapMarker::setShown);
    });

void MinimapMarker::setShown(bool shown) {
    gameObject().setActive(shown);
}

bool MinimapMarker::shown() const {
    // Looks at the whole hierarchy, so it stays false after setShown(true) while a parent is
    // inactive.
    return gameObject().activeInHierarchy();
}

void MinimapMarker::Start() {
    if (auto* minimap = engine().findObjectOfType<MinimapController>()) minimap->addMarker(*this);
}

}  // namespace pb
