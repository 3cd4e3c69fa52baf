#include "game/combat/attack_trigger_c.h"

#include "platform/core/type_builder.h"

namespace pb::game {

static const bool registered =
    registerComponent<AttackTriggerC>("AttackTriggerC", [](TypeBuilder<AttackTriggerC>& t) {
        t.field("Maincam", &AttackTriggerC::Maincam).field("OtherCam", &AttackTriggerC::OtherCam);
        t.op("Howl", &AttackTriggerC::Howl);
    });

void AttackTriggerC::OnDisable() {
    // On deactivation the engine stops the howl before it could clear the flag itself.
    isHowling = false;
}

void AttackTriggerC::Howl() {
    startSequence(Howling());
}

Sequence AttackTriggerC::Howling() {
    co_await wait(0.25);
    isHowling = true;
    co_await wait(0.5);
    isHowling = false;
}

}  // namespace pb::game
