#pragma once
// A swing: turns its object about its own axes at rotationSpeed for `time` seconds, then
// reverses and starts the period again. With isbool cleared, the first period's end triples
// the speed instead (and sets isbool), so only later periods reverse. The frame that finds the
// period over flips the speed, restarts the count and turns at the new speed, so a period lasts
// exactly as many frames as it turns. A period of 0 or less never turns.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pb::game {

class Rotation : public Component {
  public:
    Vec3 rotationSpeed;  // degrees per second about x, y, z
    bool isbool = true;
    float time = 10;  // seconds left in the current period
    float temp = 0;   // the period, taken from `time` on the first frame

    void Start() override;
    void Update() override;
};

}  // namespace pb::game
