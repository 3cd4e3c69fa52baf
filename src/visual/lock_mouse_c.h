#pragma once
// On its first frame locks the cursor and hides it, through the input service when there is one.
#include "platform/core/component.h"

namespace pb::game {

class LockMouseC : public Component {
  public:
    void Start() override;
};

}  // namespace pb::game
