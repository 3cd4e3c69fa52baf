/*
 * Registers the button's fields and its Press operation by name, and carries out a press from
 * local copies, so no member is read once handlers start.
 */
#include "platform/ui/button.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb {

static const bool registered = registerComponent<Button>("Button", [](TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
    t.op("Press", &Button::press);
});

bool Button::canPress() const {
    return interactable && enabled() && gameObject().activeInHierarchy();
}

bool Button::press() {
    if (!canPress()) return false;
    Engine& world = engine();
    const std::string path = transform().path();
    world.log().event("pressed " + path);
    // Copies: a handler may clear the lists or destroy this button.
    const auto calls = onClick;
    const auto bound = listeners;
    invokeUiCalls(world, calls, path + ".onClick");
    // Calling an empty std::function would throw std::bad_function_call, so empty listeners are
    // skipped.
    for (const auto& listener : bound)
        if (listener) listener();
    return true;
}

}  // namespace pb
