#pragma once
// Key P switches the player's aiming between the follow camera's lock-on view (Normal) and a
// free crosshair over the zoom point (Raycast).
//
// Contract: Update toggles the attack controller's `aimingType` (the controller on this object,
// else AttackTriggerC::ins; `aiming` mirrors it, and holds the mode alone when there is none) on
// the frame P goes down, and sets the follow camera (the controller's Maincam, else the first
// ARPGcameraC of the world): Normal targets `player` (this object when empty) at
// targetHeightNormal with lockOn off; Raycast targets `zoomPoint` (else the controller's
// cameraZoomPoint) when there is one, at targetHeightRayCast with lockOn on.
#include "game/combat/player/attack_trigger_c.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb::game {

class ARPGcameraC;

class SwitchAimModeC : public Component {
  public:
    float targetHeightNormal = 1.6f;
    float targetHeightRayCast = 1.2f;
    Ref<GameObject> player;
    Ref<GameObject> zoomPoint;
    AimType aiming = AimType::Normal;

    void Update() override;
    void SetAimMode(AimType mode);

  private:
    AttackTriggerC* controller() const;
    ARPGcameraC* camera(AttackTriggerC* attack) const;
};

}  // namespace pb::game
