#pragma once
// Timed removal: on its first frame schedules its object's destruction selfdestruct_in seconds
// of game time later. 0 means never, so a designer can switch it off without removing it.
#include "platform/core/component.h"

namespace pb::game {

class SelfDestruct : public Component {
  public:
    float selfdestruct_in = 4;  // seconds

    void Start() override;
};

}  // namespace pb::game
