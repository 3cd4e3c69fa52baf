#pragma once
// Key P switches the player's aiming between the follow camera's lock-on view (Normal) and a
// free crosshair over the zoom point (Raycast).
//
// Contract: Update toggles `aiming` on the frame P goes down and sets the follow camera (the
// first ARPGcameraC of the world): Normal targets `player` (this object when empty) at
// targetHeightNormal with lockOn off; Raycast targets `zoomPoint` when set at
// targetHeightRayCast with lockOn on. The attack controller does not exist yet, so `aiming` is
// this switch's own state until it can hold it.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb::game {

enum class AimType { Normal = 0, Raycast = 1 };

class SwitchAimModeC : public Component {
  public:
    float targetHeightNormal = 1.6f;
    float targetHeightRayCast = 1.2f;
    Ref<GameObject> player;
    Ref<GameObject> zoomPoint;
    AimType aiming = AimType::Normal;

    void Update() override;
    void SetAimMode(AimType mode);
};

}  // namespace pb::game
