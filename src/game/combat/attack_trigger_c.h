#pragma once
// The player's attack controller. This first form carries the two cameras the quest manager
// switches between; attacks, skills and the howl arrive with the combat work.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb::game {

class AttackTriggerC : public Component {
  public:
    static inline AttackTriggerC* ins = nullptr;
    Ref<GameObject> Maincam;
    Ref<GameObject> OtherCam;
    bool isHowling = false;

    void Awake() override { ins = this; }
    void OnDestroy() override {
        if (ins == this) ins = nullptr;
    }
};

}  // namespace pb::game
