/*
 * Tracks one pointer from down to up and decides whether it was a press or a drag. Once dragging,
 * it stays a drag until released, even back at its start.
 */
#include "platform/input/press_gesture.h"

#include <cmath>
#include <utility>

namespace pb {

void PressGesture::down(float x, float y, std::string button) {
    held_ = true;
    dragging_ = false;
    x0_ = x_ = x;
    y0_ = y_ = y;
    button_ = std::move(button);
}

PressGesture::Move PressGesture::move(float x, float y) {
    if (!held_) return {};
    const float px = x_, py = y_;
    x_ = x;
    y_ = y;
    if (dragging_) return {x - px, y - py};
    // Measured from the down point, so slow drift adds up: with threshold 10, moves to 6, 12 and
    // 15 return 0, 12 and 3.
    if (std::hypot(x - x0_, y - y0_) <= threshold_) return {};
    dragging_ = true;
    button_.clear();
    return {x - x0_, y - y0_};
}

std::string PressGesture::up(const std::string& button) {
    const bool pressed = held_ && !dragging_ && !button_.empty() && button == button_;
    std::string out = pressed ? std::move(button_) : std::string{};
    cancel();
    return out;
}

void PressGesture::cancel() {
    held_ = false;
    dragging_ = false;
    button_.clear();
}

}  // namespace pb
