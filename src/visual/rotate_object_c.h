#pragma once
// Ambient spin: every frame turns its object about its own axes by the speeds times the frame
// time.
#include "platform/core/component.h"

namespace pb::game {

class RotateObjectC : public Component {
  public:
    float rotateX = 0;  // degrees per second
    float rotateY = 5;
    float rotateZ = 0;

    void Update() override;
};

}  // namespace pb::game
