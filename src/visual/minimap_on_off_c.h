#pragma once
// Key M shows or hides the minimap camera: every frame in which M went down, minimapCam (when
// set) flips between active and inactive. Holding M flips it once.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace pb::game {

class MinimapOnOffC : public Component {
  public:
    Ref<GameObject> minimapCam;

    void Update() override;
};

}  // namespace pb::game
