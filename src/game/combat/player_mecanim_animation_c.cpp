/*
 * Flips the shared RunToggle on key R or on request, and forwards state names to an animator.
 * Start looks up StatusC and, if none was assigned, the animator; the other methods test both for
 * null. The toggle is static, so a flip here is seen by every reader at once.
 */
#include "game/combat/player_mecanim_animation_c.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/input/input.h"

namespace pb::game {

void PlayerMecanimAnimationC::Start() {
    Stats = gameObject().getComponent<StatusC>();
    if (!animator) animator = gameObject().getComponentInChildren<Animator>(true);
}

void PlayerMecanimAnimationC::Update() {
    if (Input* input = engine().service<Input>(); input && input->getKeyDown(KeyCode::R)) RunOrWalk();
}

void PlayerMecanimAnimationC::RunOrWalk() {
    // Only starting a run is gated: at 9 mana a walking dog keeps walking, while a running one can
    // still switch back. Without a StatusC the check is skipped.
    if (!RunToggle::isRunning && Stats && Stats->mana < 10) return;
    RunToggle::isRunning = !RunToggle::isRunning;
    if (animator && animator->hasParameter("isRunning")) animator->setBool("isRunning", RunToggle::isRunning);
    engine().log().event(RunToggle::isRunning ? "dog runs" : "dog walks");
}

void PlayerMecanimAnimationC::AttackAnimation(const std::string& state) {
    if (animator && !state.empty()) animator->play(state);
}

void PlayerMecanimAnimationC::PlayAnim(const std::string& state) {
    // Shares the path of AttackAnimation, so an empty state name is ignored here too.
    AttackAnimation(state);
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
