#pragma once
// One change of held input, as a device reports it and as a play script line says it: an axis
// set, a button, key or pointer button down or up, the pointer moved, a finger down, moved or
// lifted, or a command for the interface. Device input and scripts meet here, so a recorded
// session feeds the input layer exactly as the live one did.
#include <string>
#include <vector>

#include "platform/input/key_code.h"

namespace pb {

class ScriptedInputSource;

struct InputChange {
    enum class Kind {
        Axis,
        ButtonDown,
        ButtonUp,
        KeyDown,
        KeyUp,
        PointerDown,
        PointerUp,
        PointerMove,
        TouchBegin,
        TouchMove,
        TouchEnd,
        Command,  // for the desktop to carry out (press the howl button...); the source ignores it
    };
    Kind kind = Kind::Axis;
    std::string name;  // axis, button or command
    KeyCode key = KeyCode::None;
    int index = 0;  // pointer button or finger
    float value = 0;
    float x = 0, y = 0;  // screen pixels from the bottom left

    bool operator==(const InputChange&) const = default;
};

// Axis values and positions as a script line can hold them exactly, so a replay reads the very
// value the live run used.
float quantizeAxis(float v);
float quantizePixel(float v);

void applyInputChange(ScriptedInputSource& source, const InputChange& change);

}  // namespace pb
