#pragma once
// An experience pick-up: on its first frame it gives the dog `expGain` experience.
//
// Contract: Start finds the object tagged "Player" and calls its StatusC gainEXP; without a
// player (or its StatusC) nothing happens.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb::game {

class GainEXPC : public Component {
  public:
    int expGain = 20;

    void Start() override;

  private:
    Ref<GameObject> player;
};

}  // namespace pb::game
