/*
 * Alternates standing and walking on one timer: Update moves the animal, asks dueAfter whether the
 * period in state and wait is over, then stands it or calls RandomTurn. Setting Run turns the same
 * cycle into a flee with a longer moving period and no standing time. Start has to come first,
 * because RandomTurn restores the walking durations from Duration and d2, which are zero until
 * then.
 */
#include "game/combat/creatures/patrolling_ai_c.h"

#include <algorithm>

#include "game/combat/clip_player.h"
#include "game/combat/creatures/ai_set_c.h"
#include "game/combat/creatures/wander_timer.h"
#include "game/combat/global_condition_c.h"
#include "platform/animation/legacy_animation.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/core/type_builder.h"
#include "platform/physics/character_controller.h"

namespace pb::game {

static const bool registered =
    registerComponent<PatrollingAiC>("PatrollingAiC", [](TypeBuilder<PatrollingAiC>& t) {
        t.field("walkSpeed", &PatrollingAiC::walkSpeed)
            .field("runSpeed", &PatrollingAiC::runSpeed)
            .field("speed", &PatrollingAiC::speed)
            .field("ai", &PatrollingAiC::ai)
            .field("mainModel", &PatrollingAiC::mainModel)
            .field("idleDuration", &PatrollingAiC::idleDuration)
            .field("moveDuration", &PatrollingAiC::moveDuration)
            .field("Run", &PatrollingAiC::Run)
            .field("Target", &PatrollingAiC::Target)
            .field("SelectedParticles", &PatrollingAiC::SelectedParticles)
            .op("RandomTurn", &PatrollingAiC::RandomTurn);
    });

void PatrollingAiC::Start() {
    GameObject& go = gameObject();
    if (!ai) ai = go.getComponent<AIsetC>();
    // RandomTurn overwrites idleDuration and moveDuration for a flee, so these copies are what a
    // later walk gets back.
    Duration = idleDuration;
    d2 = moveDuration;
    if (ai) {
        movingAnimation = ai->movingAnimation;
        walkAnimation = ai->walkAnimation;
        idleAnimation = ai->idleAnimation;
        useMecanim = ai->useMecanim;
        if (!mainModel) mainModel = ai->mainModel;
        if (!animator) animator = ai->animator;
    }
    if (!mainModel) mainModel = &go;
    // The AI may start after this component and fill its animator only then.
    if (useMecanim && !animator) animator = mainModel->getComponentInChildren<Animator>(true);
    if (Target) Target->setActive(false);
    Player = engine().findWithTag("Player");
}

void PatrollingAiC::Update() {
    const float dt = engine().time().deltaTime;
    // i latches the flee so the turn is made once, not on every frame Run stays set; a walking
    // turn clears it again.
    if (Run && i == 0) {
        i = 1;
        RandomTurn();
    }
    if (GlobalConditionC::freezeAll) {
        idleAnim();
        // With the timer at 0 and the state standing, a full standing period follows the thaw.
        wait = 0;
        state = 0;
        return;
    }
    // Returning before the timer advances holds the current period, which resumes where it stopped
    // once the AI is Idle again.
    if (ai && ai->followState != AIsetC::AIState::Idle) return;

    if (state == 1)
        if (auto* controller = gameObject().getComponent<CharacterController>())
            controller->Move(transform().forward() * (speed * dt));
    const WanderDue due = dueAfter(state, wait, idleDuration, moveDuration,
                                   reachSlack(dt, std::max(idleDuration, moveDuration)));
    if (due == WanderDue::Move) {
        RandomTurn();
    } else if (due == WanderDue::Stand) {
        state = 0;
        idleAnim();
        wait = 0;
    }
    // Added after the test, so a period begun this frame already counts this step.
    wait += dt;
}

void PatrollingAiC::RandomTurn() {
    // An animal without a moving clip is one the designer did not make to wander: the turn only
    // starts its moving period, facing where it faced.
    if (!movingAnimation.empty()) {
        const Vec3 e = transform().eulerAngles();
        transform().setEulerAngles({e.x, static_cast<float>(engine().random().range(0, 360)), e.z});
        if (Run) {
            // With a d2 of 3 the flee moves for 8 s. The zero idleDuration below makes the stand
            // that follows last one frame before the next heading is drawn.
            moveDuration = d2 + kFleeExtra;
            speed = runSpeed;
            idleDuration = 0;
            clips().fadeTo({{"run", true}, {"walk", false}}, movingAnimation, kCrossFade);
        } else {
            i = 0;
            speed = walkSpeed;
            idleDuration = Duration;
            moveDuration = d2;
            clips().fadeTo({{"run", false}, {"walk", true}}, walkAnimation, kCrossFade);
        }
    }
    state = 1;
    wait = 0;
}

void PatrollingAiC::OnControllerColliderHit(const ControllerColliderHit& hit) {
    if (!hit.collider) return;
    const std::string& name = hit.collider->gameObject().name();
    if (name == "Terrain") return;
    // A case-sensitive substring match, so "Rock_02" counts as ground and "rock" does not, while
    // "Terrain" above must match whole.
    for (const char* ground : kGroundNames)
        if (name.find(ground) != std::string::npos) return;
    const Vec3 e = transform().eulerAngles();
    // State and wait stay as they are, so the animal spends the rest of its period on the new
    // heading.
    transform().setEulerAngles({e.x, static_cast<float>(engine().random().range(0, 180)), e.z});
}

ClipPlayer PatrollingAiC::clips() const {
    return {useMecanim, animator.get(), useMecanim ? nullptr : legacy()};
}

void PatrollingAiC::idleAnim() {
    clips().fadeTo({{"run", false}, {"walk", false}}, idleAnimation, kCrossFade);
}

// The model's own component wins; this object's is the fallback and may be null.
LegacyAnimation* PatrollingAiC::legacy() const {
    if (mainModel)
        if (auto* l = mainModel->getComponent<LegacyAnimation>()) return l;
    return gameObject().getComponent<LegacyAnimation>();
}

}  // namespace pb::game
