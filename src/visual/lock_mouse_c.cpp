/*
 * Start asks the engine for the input service and changes nothing without one, so the component
 * needs no input to run.
 */
#include "visual/lock_mouse_c.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/input/input.h"

namespace pb::game {

static const bool registered = registerComponent<LockMouseC>("LockMouseC");

void LockMouseC::Start() {
    if (Input* input = engine().service<Input>()) {
        input->setCursorLock(true);
        input->setCursorVisible(false);
    }
}

}  // namespace pb::game
