/*
 * Picks one legacy clip per frame from the input axes and cross-fades the model to it. Start
 * settles which object is the player and which is the model, then pushes the playback speeds into
 * the clips. The run and walk buttons change the speed and the shared RunToggle, and must call
 * applySpeeds again because the clips hold their own copy of the speed. The double jump clip is
 * started by a separate call and runs on its own layer.
 */
#include "game/combat/player/player_animation_c.h"

#include "game/combat/global_condition_c.h"
#include "game/combat/player/attack_trigger_c.h"
#include "game/quests/game_play.h"
#include "platform/animation/legacy_animation.h"
#include "platform/core/engine.h"
#include "platform/core/shared_statics.h"
#include "platform/core/type_builder.h"
#include "platform/input/input.h"
#include "platform/physics/character_controller.h"

namespace pb::game {

// The run toggle is this component's to flip; its reset lives here with it.
static const bool statics = registerStaticReset([] { RunToggle::isRunning = false; });

namespace {
constexpr int kHurtLayer = 5;
constexpr int kDoubleJumpLayer = 2;
constexpr float kMoveDeadZone = 0.1f;
}  // namespace

static const bool registered =
    registerComponent<PlayerAnimationC>("PlayerAnimationC", [](TypeBuilder<PlayerAnimationC>& t) {
        t.field("runMaxAnimationSpeed", &PlayerAnimationC::runMaxAnimationSpeed)
            .field("backMaxAnimationSpeed", &PlayerAnimationC::backMaxAnimationSpeed)
            .field("sprintAnimationSpeed", &PlayerAnimationC::sprintAnimationSpeed)
            .field("player", &PlayerAnimationC::player)
            .field("mainModel", &PlayerAnimationC::mainModel)
            .field("idle", &PlayerAnimationC::idle)
            .field("run", &PlayerAnimationC::run)
            .field("right", &PlayerAnimationC::right)
            .field("left", &PlayerAnimationC::left)
            .field("back", &PlayerAnimationC::back)
            .field("jump", &PlayerAnimationC::jump)
            .field("jumpUp", &PlayerAnimationC::jumpUp)
            .field("hurt", &PlayerAnimationC::hurt)
            .field("doubleJump", &PlayerAnimationC::doubleJump)
            .field("runBtn", &PlayerAnimationC::runBtn)
            .field("walkBtn", &PlayerAnimationC::walkBtn)
            .op("runBtnPressed", &PlayerAnimationC::runBtnPressed)
            .op("walkBtnPressed", &PlayerAnimationC::walkBtnPressed)
            .op("DoubleJumpAnimation", &PlayerAnimationC::DoubleJumpAnimation);
    });

void PlayerAnimationC::Start() {
    // player has to be settled first, because the attack controller and GamePlay are looked up on
    // it.
    if (!player) player = &gameObject();
    auto* attack = player->getComponent<AttackTriggerC>();
    // A model assigned beforehand wins, then the attack controller's, then the own object, so
    // mainModel is set for the lines below.
    if (!mainModel)
        mainModel = attack && attack->mainModel ? attack->mainModel : Ref<GameObject>(&gameObject());
    if (attack) attack->useMecanim = false;
    applySpeeds();
    if (!gamePlay) gamePlay = player->getComponent<GamePlay>();
    if (auto* legacy = mainModel->getComponent<LegacyAnimation>(); legacy && !hurt.empty())
        legacy->setLayer(hurt, kHurtLayer);
}

// Safe to call repeatedly: it only sets speeds. Sideways clips share the forward run speed while
// back keeps its own, and clips without a name are skipped.
void PlayerAnimationC::applySpeeds() {
    LegacyAnimation* legacy = mainModel ? mainModel->getComponent<LegacyAnimation>() : nullptr;
    if (!legacy) return;
    for (const std::string* clip : {&run, &right, &left})
        if (!clip->empty()) legacy->setSpeed(*clip, runMaxAnimationSpeed);
    if (!back.empty()) legacy->setSpeed(back, backMaxAnimationSpeed);
}

void PlayerAnimationC::Update() {
    if (engine().time().timeScale == 0 || !mainModel) return;
    auto* legacy = mainModel->getComponent<LegacyAnimation>();
    if (!legacy) return;
    // Tested before the ground check, so a freeze also brings a dog in mid-air to idle.
    if (GlobalConditionC::freezeAll || GlobalConditionC::freezePlayer) {
        if (!idle.empty()) legacy->crossFade(idle);
        return;
    }
    auto* controller = player ? player->getComponent<CharacterController>() : nullptr;
    // In the air no clip is chosen here, so whatever was playing, such as the double jump, is not
    // faded out by a movement clip.
    if (!controller || !controller->isGrounded()) return;
    Input* input = engine().service<Input>();
    const float horizontal = input ? input->getAxis("Horizontal") : 0.f;
    const float vertical = input ? input->getAxis("Vertical") : 0.f;
    // Sideways input beats forward input: horizontal 0.5 with vertical 1 gives right, not run.
    // Inside the dead zone, for example 0.05 on both axes, the result is idle.
    const std::string& clip = horizontal > kMoveDeadZone    ? right
                              : horizontal < -kMoveDeadZone ? left
                              : vertical > kMoveDeadZone    ? run
                              : vertical < -kMoveDeadZone   ? back
                                                            : idle;
    // A direction without a clip name leaves the current animation going; it does not fall back to
    // idle.
    if (!clip.empty()) legacy->crossFade(clip, kFade);
}

void PlayerAnimationC::runBtnPressed() {
    // Replaces the configured speed for good: a value of 1 becomes 2.5 here and 1.5 after
    // walkBtnPressed, and never returns to 1. It must be set before applySpeeds reads it.
    runMaxAnimationSpeed = kRunSpeed;
    RunToggle::isRunning = true;
    // Exactly one of the two buttons is left active, the one that leads to the other mode.
    if (runBtn) runBtn->setActive(false);
    if (walkBtn) walkBtn->setActive(true);
    applySpeeds();
}

void PlayerAnimationC::walkBtnPressed() {
    runMaxAnimationSpeed = kWalkSpeed;
    RunToggle::isRunning = false;
    if (runBtn) runBtn->setActive(true);
    if (walkBtn) walkBtn->setActive(false);
    applySpeeds();
}

void PlayerAnimationC::DoubleJumpAnimation() {
    if (doubleJump.empty() || !mainModel) return;
    if (auto* legacy = mainModel->getComponent<LegacyAnimation>()) {
        // The layer is assigned before play on each call, so the clip starts on its own layer even
        // if the model was replaced after Start.
        legacy->setLayer(doubleJump, kDoubleJumpLayer);
        legacy->play(doubleJump);
    }
}

}  // namespace pb::game
