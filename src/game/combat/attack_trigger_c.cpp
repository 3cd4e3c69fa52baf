/*
 * Registers the player's attack controller and runs the howl, a timed sequence that raises and
 * lowers one shared flag. Howl only starts the sequence and returns at once, so the flag changes
 * later, while OnDisable lowers it for a sequence that was cut short.
 */
#include "game/combat/attack_trigger_c.h"

#include "platform/core/type_builder.h"

namespace pb::game {

static const bool registered =
    registerComponent<AttackTriggerC>("AttackTriggerC", [](TypeBuilder<AttackTriggerC>& t) {
        t.field("Maincam", &AttackTriggerC::Maincam).field("OtherCam", &AttackTriggerC::OtherCam);
        t.op("Howl", &AttackTriggerC::Howl);
        t.op("Flinch", &AttackTriggerC::Flinch);
        t.op("MagicAttack", &AttackTriggerC::MagicAttack);
        t.op("watchVideoReward", &AttackTriggerC::watchVideoReward);
        t.op("WhileAttackSet", &AttackTriggerC::WhileAttackSet);
    });

void AttackTriggerC::OnDisable() {
    // On deactivation the engine stops the howl before it could clear the flag itself.
    isHowling = false;
}

void AttackTriggerC::Flinch(Vec3) {}

void AttackTriggerC::MagicAttack(int) {}

void AttackTriggerC::watchVideoReward() {}

// Maps a plain number to the movement mode: 2 gives WalkFree, 1 gives Immobile, and any other
// value, 0 and negatives included, falls back to MeleeFwd.
void AttackTriggerC::WhileAttackSet(int watk) {
    whileAttack = watk == 2 ? whileAtk::WalkFree : watk == 1 ? whileAtk::Immobile : whileAtk::MeleeFwd;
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
