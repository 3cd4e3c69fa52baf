#pragma once
// Puts the look saved by the character shop on a game scene's dogs: shows the owned dog the player
// chose, dressed with its saved items and colours, and hands it to the quest manager as the player.
//
// Contract:
// - Works once, when created. The quest manager's Awake must have run before (the scene lists the
//   applyer after the GameManager); without a live quest manager the dog is still dressed.
// - An active dog that is not owned is ignored: dog 0 is shown and the quest manager keeps the
//   player its scene gave it. Saved item or colour indices beyond the lists are skipped.
#include <vector>

#include "game/store/characters.h"
#include "platform/core/component.h"

namespace pb::game {

class Customizationapplyer : public Component {
  public:
    std::vector<Characters> Character;
    std::vector<int> temp;
    int character_index = 0;
    bool character = false;

    void Awake() override;
};

}  // namespace pb::game
