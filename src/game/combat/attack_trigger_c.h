#pragma once
// The player's attack controller. This form carries the two cameras the quest manager switches
// between and the howl's hearing window; attacks and skills arrive with the combat work.
//
// Howl: 0.25 s after the call, isHowling is set for 0.5 s of scaled game time (herding and
// patrolling animals read it). Deactivating the dog stops the howl's sequence, so OnDisable
// clears isHowling: a howl cut short never leaves animals hearing a howl that is over.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/sequence.h"

namespace pb::game {

class AttackTriggerC : public Component {
  public:
    static inline AttackTriggerC* ins = nullptr;
    Ref<GameObject> Maincam;
    Ref<GameObject> OtherCam;
    bool isHowling = false;
    // Set by the melee work while an immobile hit runs; read by the obstruction detector.
    bool isAttacking = false;

    void Awake() override { ins = this; }
    void OnDisable() override;
    void OnDestroy() override {
        if (ins == this) ins = nullptr;
    }

    // The howl button's operation.
    void Howl();
    Sequence Howling();
};

}  // namespace pb::game
