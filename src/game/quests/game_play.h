#pragma once
// What the dog touches in the world and its eating and drinking. This first form holds the
// references the quest manager uses (eat and drink buttons, the followers' master point, the
// level-up effect); touching, eating and drinking arrive with the player-interaction work.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/sequence.h"

namespace pb::game {

class GamePlay : public Component {
  public:
    static inline GamePlay* ins = nullptr;

    Ref<GameObject> mainModel;
    Ref<GameObject> EatBtn;
    Ref<GameObject> DrinkBtn;
    Ref<GameObject> Eatable;
    Ref<GameObject> C_Effect;
    Ref<GameObject> Master;
    bool inAction = false;

    void Awake() override { ins = this; }
    void OnDestroy() override {
        if (ins == this) ins = nullptr;
    }

    // Seams filled by the player-interaction work; until then they only say so in the log.
    void StartEating(bool end);
    Sequence StartDrinking();
};

}  // namespace pb::game
