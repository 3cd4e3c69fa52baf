#pragma once
// A bob: every frame moves its object along its own axes by the speeds times the frame time,
// then reverses all three speeds once `wait` has reached `duration`. The check comes after the
// move and the count only grows on frames that do not reverse, so one leg lasts one frame
// longer than `duration`.
#include "platform/core/component.h"

namespace pb::game {

class UpDownObjectC : public Component {
  public:
    float moveX = 0;  // units per second
    float moveY = 5;
    float moveZ = 0;
    double wait = 0;     // seconds into the current leg
    float duration = 1;  // seconds of a leg

    void Update() override;
};

}  // namespace pb::game
