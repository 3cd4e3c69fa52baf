#pragma once
// Turn an object by dragging: every physics step, while pointer button 1 is held, turns its
// object about its own axes by the pointer's movement ("Mouse Y" about x, "Mouse X" about y,
// both against the drag); otherwise spins it about y by rotationSpeed degrees a step, not
// scaled by time. Without the input service nothing is held, so it spins.
#include "platform/core/component.h"

namespace pb::game {

class RotateObjectWithSwipe : public Component {
  public:
    float horizontalSpeed = 1;
    float verticalSpeed = 1;
    float rotationSpeed = 0.25f;  // degrees per physics step

    void FixedUpdate() override;
};

}  // namespace pb::game
