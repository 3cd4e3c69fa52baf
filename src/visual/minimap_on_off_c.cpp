/*
 * Flips the minimap camera from its object's own active flag, so no separate shown state has to be
 * kept in step.
 */
#include "visual/minimap_on_off_c.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/input/input.h"

namespace pb::game {

static const bool registered = registerComponent<MinimapOnOffC>(
    "MinimapOnOffC", [](auto& t) { t.field("minimapCam", &MinimapOnOffC::minimapCam); });

void MinimapOnOffC::Update() {
    const Input* input = engine().service<Input>();
    // Without an input service or a camera the key does nothing.
    if (input && input->getKeyDown(KeyCode::M) && minimapCam)
        minimapCam->setActive(!minimapCam->activeSelf());
}

}  // namespace pb::game
