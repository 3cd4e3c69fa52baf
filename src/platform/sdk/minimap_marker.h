#pragma once
// A creature's mark on the minimap, put on a child object of the creature. Showing or hiding
// the marker activates or deactivates that object (its own, never the creature's).
//
// A marker joins the first MinimapController of the world in its Start; a controller also
// collects every marker of the world, inactive ones included, in its own Start, so markers
// hidden before they ever started are still known.
#include <string>

#include "platform/core/asset_ref.h"
#include "platform/core/component.h"

namespace pb {

class MinimapMarker : public Component {
  public:
    SpriteRef icon;

    void setShown(bool shown);
    bool shown() const;

    void Start() override;
};

}  // namespace pb
