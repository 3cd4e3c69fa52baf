#pragma once
// Switches its own object off DeactiveTime seconds (scaled game time) after it first starts.
// Shown again later, the object stays on: the count belongs to the first start only.
#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace pb::game {

class DeactivateAfterTime : public Component {
  public:
    // --- designer inputs ---
    float DeactiveTime = 5;

    void Start() override;

  private:
    Sequence countDown();
};

}  // namespace pb::game
