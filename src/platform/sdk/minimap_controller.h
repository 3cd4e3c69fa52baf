#pragma once
// The minimap: follows the tracked player and knows the creatures' markers. Headless, so what it
// offers is which markers show and where they sit on the map relative to the player.
//
// Markers are kept as handles: a destroyed marker drops out by itself. visibleMarkers() lists
// the known markers whose objects are active in the hierarchy, in the order they became known.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/sdk/minimap_marker.h"

namespace pb {

class GameObject;

class MinimapController : public Component {
  public:
    Ref<GameObject> player;
    float zoom = 1;  // map units per world metre
    Ref<GameObject> view;

    void setPlayer(Transform& t);
    void setPlayer(GameObject* go) { player = go; }

    void addMarker(MinimapMarker& marker);
    void removeMarker(MinimapMarker& marker);
    std::vector<MinimapMarker*> markers();
    std::vector<MinimapMarker*> visibleMarkers();
    // A world position on the map: the offset from the player on the ground plane (x, z)
    // times zoom, with y 0; the offset from the origin when no player is tracked.
    Vec3 toMap(const Vec3& world) const;

    void Start() override;

  private:
    void compact();
    std::vector<Ref<MinimapMarker>> markers_;
};

}  // namespace pb
