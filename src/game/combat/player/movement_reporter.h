#pragma once
// Puts the dog's jumps, falls and landings on the timeline, from the messages the motor sends
// to its object, so that headless runs, bots and bug reports show how the dog moved.
#include "platform/core/component.h"

namespace pb::game {

class MovementReporter : public Component {
  public:
    void OnJump();
    void OnFall();
    void OnLand();

  private:
    void report(const char* what);
};

}  // namespace pb::game
