#pragma once
// Keeps its object across scene loads, from the moment it is created (Awake).
#include "platform/core/component.h"

namespace pb::game {

class DontDestroyOnloadC : public Component {
  public:
    void Awake() override;
};

}  // namespace pb::game
