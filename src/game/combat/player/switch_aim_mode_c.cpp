/*
 * Polls key P each frame and, on a press, flips the aiming mode and pushes it to the attack
 * controller and the follow camera. Update only works out the opposite mode; SetAimMode does the
 * writing, so it can also be called directly with a fixed mode. Controller and camera are looked
 * up again on each call, so no pointer to them is kept between frames.
 */
#include "game/combat/player/switch_aim_mode_c.h"

#include "game/combat/player/arpg_camera_c.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/input/input.h"

namespace pb::game {

static const bool registered =
    registerComponent<SwitchAimModeC>("SwitchAimModeC", [](TypeBuilder<SwitchAimModeC>& t) {
        t.field("targetHeightNormal", &SwitchAimModeC::targetHeightNormal)
            .field("targetHeightRayCast", &SwitchAimModeC::targetHeightRayCast)
            .field("player", &SwitchAimModeC::player)
            .field("zoomPoint", &SwitchAimModeC::zoomPoint);
    });

AttackTriggerC* SwitchAimModeC::controller() const {
    if (auto* own = gameObject().getComponent<AttackTriggerC>()) return own;
    return AttackTriggerC::ins;
}

ARPGcameraC* SwitchAimModeC::camera(AttackTriggerC* attack) const {
    if (attack && attack->Maincam)
        if (auto* cam = attack->Maincam->getComponent<ARPGcameraC>()) return cam;
    return engine().findObjectOfType<ARPGcameraC>();
}

void SwitchAimModeC::Update() {
    Input* input = engine().service<Input>();
    if (!input || !input->getKeyDown(KeyCode::P)) return;
    AttackTriggerC* attack = controller();
    // The controller's value wins over the local mirror, so a mode set on it elsewhere is toggled
    // from where it really stands.
    const AimType now = attack ? attack->aimingType : aiming;
    SetAimMode(now == AimType::Normal ? AimType::Raycast : AimType::Normal);
}

void SwitchAimModeC::SetAimMode(AimType mode) {
    AttackTriggerC* attack = controller();
    if (attack) attack->aimingType = mode;
    aiming = mode;
    ARPGcameraC* cam = camera(attack);
    if (!cam) return;
    if (mode == AimType::Normal) {
        cam->target = player ? player : Ref<GameObject>(&gameObject());
        cam->targetHeight = targetHeightNormal;
        cam->lockOn = false;
    } else {
        Ref<GameObject> zoom = zoomPoint ? zoomPoint : attack ? attack->cameraZoomPoint : Ref<GameObject>();
        // Without a zoom point the camera keeps its former target, while height and lock-on still
        // change.
        if (zoom) cam->target = zoom;
        cam->targetHeight = targetHeightRayCast;
        cam->lockOn = true;
    }
}

}  // namespace pb::game
