#pragma once
// One finger on the screen as a frame sees it. Positions are in screen pixels from the bottom
// left; deltaPosition is the movement since the previous frame.
#include "platform/core/math.h"

namespace pb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vec3 position;  // z is 0
    Vec3 deltaPosition;
    TouchPhase phase = TouchPhase::Canceled;
};

}  // namespace pb
