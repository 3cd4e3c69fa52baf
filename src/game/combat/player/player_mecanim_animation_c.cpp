/*
 * Drives an Animator from the attack state and the input axes, and ties running to mana. Update
 * copies the attack controller's flags, writes the hurt state, and stops there while the dog is
 * busy or frozen; otherwise it feeds the movement values, handles the run key and jump, and
 * settles the mana. Changes of the run toggle made here go through setRunning, so the toggle, the
 * animator and the timeline stay in step.
 */
#include "game/combat/player/player_mecanim_animation_c.h"

#include "game/combat/player/attack_trigger_c.h"
#include "game/combat/global_condition_c.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/input/input.h"

namespace pb::game {

void PlayerMecanimAnimationC::Start() {
    if (!player) player = &gameObject();
    if (auto* attack = player->getComponent<AttackTriggerC>(); attack && attack->mainModel)
        mainModel = attack->mainModel;
    else
        mainModel = &gameObject();
    if (!animator) animator = mainModel->getComponentInChildren<Animator>(true);
    // Stats on the model take precedence over those on the player. With neither, the mana part of
    // Update is skipped.
    Stats = mainModel->getComponent<StatusC>();
    if (!Stats) Stats = player->getComponent<StatusC>();
    controller = player->getComponent<CharacterController>();
}

void PlayerMecanimAnimationC::Update() {
    if (player)
        if (auto* attack = player->getComponent<AttackTriggerC>()) {
            // Copied each frame; without an attack controller both flags keep their previous
            // values.
            attacking = attack->isCasting;
            flinch = attack->flinch;
        }
    // Written before the early return, so the animator sees a flinch both begin and end, even
    // during a freeze.
    if (animator && !hurtState.empty()) animator->setBool(hurtState, flinch);
    // This also pauses mana: while casting, flinching or frozen it neither drains nor refills.
    if (attacking || flinch || GlobalConditionC::freezeAll || GlobalConditionC::freezePlayer) return;

    Input* input = engine().service<Input>();
    const float horizontal = input ? input->getAxis("Horizontal") : 0.f;
    const float vertical = input ? input->getAxis("Vertical") : 0.f;
    // Off the ground the animator keeps the last movement values, so steering in the air does not
    // change the blend.
    if (animator && controller && hasFlag(controller->collisionFlags(), CollisionFlags::Below)) {
        animator->setFloat(moveHorizontalState, horizontal);
        animator->setFloat(moveVerticalState, vertical);
    }
    if (input && input->getKeyDown(KeyCode::R)) RunOrWalk();
    if (input && input->getAxis("Jump") != 0 && animator) animator->play(jumpState);

    if (!Stats) return;
    const float dt = engine().time().deltaTime;
    // Running costs mana only while pushing forward. Standing still or backing up with the toggle
    // on refills it like walking does.
    if (RunToggle::isRunning && vertical > 0) {
        Stats->mana -= kRunCostPerSecond * dt;
        // Running out switches the toggle off, so the dog walks on until running is started again.
        if (Stats->mana < kRunStopBelow) setRunning(false);
    } else if (Stats->mana < static_cast<float>(Stats->maxMana)) {
        Stats->mana += kRegenPerSecond * dt;
    }
}

void PlayerMecanimAnimationC::RunOrWalk() {
    // The mana threshold guards only the switch to running; going back to walking is not refused,
    // and without Stats there is no limit.
    if (!RunToggle::isRunning && Stats && Stats->mana < kRunStartAtLeast) return;
    setRunning(!RunToggle::isRunning);
}

void PlayerMecanimAnimationC::setRunning(bool on) {
    RunToggle::isRunning = on;
    // The parameter is checked first because an animator may not define it; the toggle changes
    // either way.
    if (animator && animator->hasParameter("isRunning")) animator->setBool("isRunning", on);
    engine().log().event(on ? "dog runs" : "dog walks");
}

void PlayerMecanimAnimationC::AttackAnimation(const std::string& state) {
    if (animator && !state.empty()) animator->play(state);
}

void PlayerMecanimAnimationC::PlayAnim(const std::string& state) {
    AttackAnimation(state);
}

void PlayerMecanimAnimationC::SetWeaponType(int type, const std::string& idleState) {
    if (!animator) return;
    // The weapon type is set before the idle state is played, so transitions that depend on it
    // already see the new value. An empty idleState changes only the type.
    animator->setInteger("weaponType", type);
    if (!idleState.empty()) animator->play(idleState);
}

static const bool registered = registerComponent<PlayerMecanimAnimationC>(
    "PlayerMecanimAnimationC", [](TypeBuilder<PlayerMecanimAnimationC>& t) {
        t.field("animator", &PlayerMecanimAnimationC::animator)
            .field("moveHorizontalState", &PlayerMecanimAnimationC::moveHorizontalState)
            .field("moveVerticalState", &PlayerMecanimAnimationC::moveVerticalState)
            .field("jumpState", &PlayerMecanimAnimationC::jumpState)
            .field("hurtState", &PlayerMecanimAnimationC::hurtState)
            .op("RunOrWalk", &PlayerMecanimAnimationC::RunOrWalk)
            .op("AttackAnimation", &PlayerMecanimAnimationC::AttackAnimation)
            .op("PlayAnim", &PlayerMecanimAnimationC::PlayAnim);
    });

}  // namespace pb::game
