/*
 * Flips between two camera set-ups on a key press and pushes the chosen target, height and lock
 * flag into the world's follow camera, keeping only the current mode between presses.
 */
#include "game/combat/switch_aim_mode_c.h"

#include "game/combat/arpg_camera_c.h"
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

void SwitchAimModeC::Update() {
    Input* input = engine().service<Input>();
    if (!input || !input->getKeyDown(KeyCode::P)) return;
    SetAimMode(aiming == AimType::Normal ? AimType::Raycast : AimType::Normal);
}

void SwitchAimModeC::SetAimMode(AimType mode) {
    // The mode is stored before the camera lookup, so it changes even when no camera is found.
    aiming = mode;
    ARPGcameraC* cam = engine().findObjectOfType<ARPGcameraC>();
    if (!cam) return;
    if (mode == AimType::Normal) {
        cam->target = player ? player : Ref<GameObject>(&gameObject());
        cam->targetHeight = targetHeightNormal;
        cam->lockOn = false;
    } else {
        // With no zoomPoint the camera keeps its earlier target; only height and lock change.
        if (zoomPoint) cam->target = zoomPoint;
        cam->targetHeight = targetHeightRayCast;
        cam->lockOn = true;
    }
}

}  // namespace pb::game
