/*
 * Turns one recorded or live input change into the matching call on a scripted source, and rounds
 * values to what a script line can hold. applyInputChange passes numbers on unrounded, so whoever
 * builds a change must quantize it first for replay and live run to agree. The touch calls'
 * refusals are dropped here.
 */
#include "platform/input/input_change.h"

#include <cmath>

#include "platform/input/scripted_input_source.h"

namespace pb {

// Keeps three decimals: 0.12345 becomes 123.45, rounds to 123 and returns 0.123. Halves round away
// from zero.
float quantizeAxis(float v) {
    return static_cast<float>(std::round(static_cast<double>(v) * 1000) / 1000);
}

float quantizePixel(float v) {
    return static_cast<float>(std::round(static_cast<double>(v)));
}

void applyInputChange(ScriptedInputSource& s, const InputChange& c) {
    using K = InputChange::Kind;
    switch (c.kind) {
        case K::Axis:
            s.setAxis(c.name, c.value);
            break;
        case K::ButtonDown:
            s.pressButton(c.name);
            break;
        case K::ButtonUp:
            s.releaseButton(c.name);
            break;
        case K::KeyDown:
            s.pressKey(c.key);
            break;
        case K::KeyUp:
            s.releaseKey(c.key);
            break;
        case K::PointerDown:
            s.pressPointer(c.index);
            break;
        case K::PointerUp:
            s.releasePointer(c.index);
            break;
        case K::PointerMove:
            s.movePointer({c.x, c.y, 0});
            break;
        case K::TouchBegin:
            s.beginTouch(c.index, {c.x, c.y, 0});
            break;
        case K::TouchMove:
            s.moveTouch(c.index, {c.x, c.y, 0});
            break;
        case K::TouchEnd:
            s.endTouch(c.index);
            break;
        case K::Command:
            break;
    }
}

}  // namespace pb
