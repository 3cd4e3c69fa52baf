/*
 * Lets an animal wander in phases of standing and moving, and makes it run when a player comes
 * near or howls, or when RunAway is called. `state` (0 standing, 1 moving) and `wait` (seconds in
 * that phase) drive Update, and randomTurn begins each moving phase. run swaps the wandering speed
 * and durations for the running ones, walk or stopNavChase puts them back, and inChase marks which
 * set is in use. Herdable animals can head for TargetPoint and count towards a quest.
 */
#include "game/combat/creatures/my_patrolling_ai_script.h"

#include <algorithm>

#include "game/combat/clip_player.h"
#include "game/combat/creatures/wander_timer.h"
#include "game/combat/global_condition_c.h"
#include "game/combat/player/attack_trigger_c.h"
#include "game/quests/quest_manager.h"
#include "platform/animation/animator.h"
#include "platform/animation/legacy_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/core/type_builder.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

namespace pb::game {

static const bool registered =
    registerComponent<MyPatrollingAIScript>("MyPatrollingAIScript", [](TypeBuilder<MyPatrollingAIScript>& t) {
        t.field("isMecanim", &MyPatrollingAIScript::isMecanim)
            .field("WalkSpeed", &MyPatrollingAIScript::WalkSpeed)
            .field("RunSpeed", &MyPatrollingAIScript::RunSpeed)
            .field("DetectRange", &MyPatrollingAIScript::DetectRange)
            .field("idleAnimation", &MyPatrollingAIScript::idleAnimation)
            .field("walkAnimation", &MyPatrollingAIScript::walkAnimation)
            .field("RunAnimation", &MyPatrollingAIScript::RunAnimation)
            .field("inMouthAnimation", &MyPatrollingAIScript::inMouthAnimation)
            .field("mainModel", &MyPatrollingAIScript::mainModel)
            .field("idleSound", &MyPatrollingAIScript::idleSound)
            .field("DieSound", &MyPatrollingAIScript::DieSound)
            .field("RunningSounds", &MyPatrollingAIScript::RunningSounds)
            .field("idleDuration", &MyPatrollingAIScript::idleDuration)
            .field("moveDuration", &MyPatrollingAIScript::moveDuration)
            .field("RunDuration", &MyPatrollingAIScript::RunDuration)
            .field("freeze", &MyPatrollingAIScript::freeze)
            .field("UseUpDownFollow", &MyPatrollingAIScript::UseUpDownFollow)
            .field("agent", &MyPatrollingAIScript::agent)
            .field("IsHerdable", &MyPatrollingAIScript::IsHerdable)
            .field("CantRun", &MyPatrollingAIScript::CantRun)
            .field("UseNavmash", &MyPatrollingAIScript::UseNavmash)
            .field("TargetPoint", &MyPatrollingAIScript::TargetPoint);
        t.op("PassTransform", &MyPatrollingAIScript::PassTransform)
            .op("ExitCollider", &MyPatrollingAIScript::ExitCollider)
            .op("RunAway", &MyPatrollingAIScript::RunAway)
            .op("BeingEaten", &MyPatrollingAIScript::BeingEaten)
            .op("checkHit", &MyPatrollingAIScript::checkHit);
    });

// The animator is looked up on the animal itself, but the legacy animation, sound and agent on the
// model. Only a herdable animal looks for an agent.
void MyPatrollingAIScript::Start() {
    if (!mainModel) mainModel = &gameObject();
    if (auto* legacy = mainModel->getComponent<LegacyAnimation>()) legacy_ = legacy;
    if (auto* source = mainModel->getComponent<AudioSource>()) AS = source;
    if (auto* animator = gameObject().getComponent<Animator>()) Anim = animator;
    speed = WalkSpeed;
    if (IsHerdable && !agent)
        if (auto* a = mainModel->getComponent<NavMeshAgent>()) agent = a;
}

void MyPatrollingAIScript::Update() {
    const float dt = engine().time().deltaTime;
    if (freeze || GlobalConditionC::freezeAll) {
        if (isMecanim || idleAnimation.empty()) {
            if (Anim) Anim->setBool("walk", false);
        } else {
            crossFade(idleAnimation);
        }
        if (AS && !idleSound.empty() && !AS->isPlaying()) AS->PlayOneShot(idleSound);
        // A frozen animal stands whatever animates it; an agent left running would carry it on.
        stopNavChase();
        // After a freeze the animal begins a new standing phase from zero, whatever it was doing
        // before.
        wait = 0;
        state = 0;
        return;
    }

    if (IsHerdable && inChase && TargetPoint) {
        // Drawn anew each frame from 2 to 6, so the arrival distance varies: at 4.5 the values 5
        // and 6 pass, below 2 all of them do. Setting freeze then keeps the credit from repeating
        // in the next frame.
        const int reach = engine().random().range(2, 7);
        if (distance(transform().position(), TargetPoint->transform().position()) <
            static_cast<float>(reach)) {
            engine().log().info("Herded : " + gameObject().name());
            freeze = true;
            credit(LevelType::Herding);
            return;
        }
    }

    if (state == 1) {
        const Vec3 step = transform().forward() * (speed * dt);
        // An active agent carries the animal itself, so the rigidbody step is left out then.
        const bool navCarries = UseNavmash && agent && agent->isActiveAndEnabled();
        if (auto* controller = gameObject().getComponent<CharacterController>())
            controller->Move(step);
        else if (auto* body = gameObject().getComponent<Rigidbody>(); body && !navCarries)
            body->MovePosition(transform().position() + step);
    }

    const WanderDue due = dueAfter(state, wait, idleDuration, moveDuration,
                                   reachSlack(dt, std::max(idleDuration, moveDuration)));
    if (due == WanderDue::Move) {
        randomTurn(false);
    } else if (due == WanderDue::Stand) {
        state = 0;
        // A running animal's short pause keeps its run clip.
        if (isMecanim || !inChase) clips().fadeTo({{"walk", false}}, idleAnimation, kCrossFade);
        restartSound(idleSound);
        wait = 0;
    }
    // Added after the test, so a phase that begins in this frame already counts this frame's time.
    wait += dt;

    // PassTransform asks about the howl only when the player enters; this catches one that begins
    // later. Without a TargetPoint the player must also be closer than kCloseHowl.
    if (IsHerdable && !inChase && isEnemyDetected && Player && howling(*Player)) {
        if (TargetPoint) {
            run();
        } else if (distance(transform().position(), Player->transform().position()) < kCloseHowl) {
            run();
            // A target that cannot run is scared all the same: it counts, standing where it is.
            if (!scareCredited_) {
                scareCredited_ = true;
                credit(LevelType::Scare);
            }
        }
    }
}

// Only ground is ignored, meaning "Terrain" in the name and layer 0 together; a terrain on another
// layer still turns the animal.
void MyPatrollingAIScript::OnCollisionEnter(const Collision& collision) {
    if (!collision.collider) return;
    const GameObject& other = collision.collider->gameObject();
    if (other.name().find("Terrain") == std::string::npos || other.layer() != 0) randomTurn(true);
}

// Ignored while a player is already noted or the animal is already running. A herdable animal that
// hears no howl keeps the player for the test in Update.
void MyPatrollingAIScript::PassTransform(GameObject* playerTransform) {
    if (!playerTransform || !playerTransform->compareTag("Player") || isEnemyDetected || inChase) return;
    Player = playerTransform;
    isEnemyDetected = true;
    leftCollider = false;
    if (!IsHerdable || howling(*playerTransform)) run();
}

// leftCollider makes repeated exits count once until the next entry. walk is called only to end a
// run, so a wandering animal keeps its phase.
void MyPatrollingAIScript::ExitCollider(GameObject* playerTransform) {
    if (!playerTransform || !playerTransform->compareTag("Player") || leftCollider) return;
    leftCollider = true;
    isEnemyDetected = false;
    Player.reset();
    if (inChase) walk();
}

void MyPatrollingAIScript::RunAway() {
    // Has to be set before run, which copies it into moveDuration; later runs use it as well.
    RunDuration = kRunAwayDuration;
    run();
}

void MyPatrollingAIScript::BeingEaten() {
    freeze = true;
    if (isMecanim) {
        if (Anim) Anim->setTrigger("inMouth");
    } else {
        crossFade(inMouthAnimation);
    }
    restartSound(DieSound);
}

// Case matters: "Rock_2" and "palmtree" match, "Tree" does not.
void MyPatrollingAIScript::checkHit(const std::string& name) {
    if (name.find("Rock") != std::string::npos || name.find("tree") != std::string::npos) randomTurn(true);
}

// Begins a moving phase with a new heading. A herdable animal in a run goes straight for
// TargetPoint, unless it has just hit something: then it takes a random heading from 0 to 359
// degrees. The tilt of -35 to 34 degrees is applied only with UseUpDownFollow.
void MyPatrollingAIScript::randomTurn(bool obstacleAhead) {
    Random& random = engine().random();
    const int heading = random.range(0, 360);
    const int tilt = random.range(-35, 35);
    if (IsHerdable && TargetPoint && inChase && !obstacleAhead) {
        const Vec3 goal = TargetPoint->transform().position();
        transform().lookAt(goal);
        if (UseNavmash && agent) {
            // stopNavChase leaves the agent switched off, so it is switched on before it gets its
            // speed and goal.
            agent->setEnabled(true);
            agent->resume();
            agent->setSpeed(RunSpeed);
            agent->setDestination(goal);
        }
    } else {
        const Vec3 e = transform().eulerAngles();
        transform().setEulerAngles(
            {UseUpDownFollow ? static_cast<float>(tilt) : e.x, static_cast<float>(heading), e.z});
    }
    if (!inChase) {
        stopNavChase();
        clips().fadeTo({{"walk", true}}, walkAnimation, kCrossFade);
    }
    wait = 0;
    state = 1;
}

void MyPatrollingAIScript::run() {
    if (CantRun) return;
    speed = RunSpeed;
    clips().fadeTo({{"walk", false}, {"run", true}}, RunAnimation, kCrossFade);
    // Saved only on the way into a run: a second call while running would otherwise store the
    // running durations as the wandering ones. tempRunDuration holds the old moveDuration, not
    // RunDuration.
    if (!inChase) {
        tempIdleDuration = idleDuration;
        tempRunDuration = moveDuration;
    }
    if (AS && !RunningSounds.empty()) {
        const int pick = engine().random().range(0, static_cast<int>(RunningSounds.size()));
        restartSound(RunningSounds[static_cast<size_t>(pick)]);
    }
    // Set before randomTurn, which would otherwise ignore TargetPoint and fade to the walk clip.
    inChase = true;
    idleDuration = kRunningPause;
    moveDuration = RunDuration;
    randomTurn(false);
}

void MyPatrollingAIScript::walk() {
    if (CantRun) return;
    speed = WalkSpeed;
    clips().fadeTo({{"run", false}, {"walk", true}}, walkAnimation, kCrossFade);
    restartSound(idleSound);
    if (inChase) {
        idleDuration = tempIdleDuration;
        moveDuration = tempRunDuration;
    }
    tempIdleDuration = 0;
    tempRunDuration = 0;
    // Cleared before stopNavChase, which during a run would copy the temp values, just set to 0,
    // into the durations.
    inChase = false;
    stopNavChase();
}

void MyPatrollingAIScript::stopNavChase() {
    if (!UseNavmash || !agent) return;
    agent->stop();
    agent->setEnabled(false);
    if (inChase) {
        // A run ended by a freeze gives the durations back as walking would, or the next run
        // would keep the running ones as the designer's.
        speed = WalkSpeed;
        idleDuration = tempIdleDuration;
        moveDuration = tempRunDuration;
        tempIdleDuration = 0;
        tempRunDuration = 0;
    }
    inChase = false;
}

// Counts only if the current quest is of this kind. The count goes up before the check, so that
// the check sees it.
void MyPatrollingAIScript::credit(LevelType kind) {
    QuestManager* qm = QuestManager::ins;
    const QuestReqs* q = qm ? qm->currentQuestReqs() : nullptr;
    if (!q || q->QuestType != kind) return;
    ++qm->TargetsAchieved;
    qm->CheckQuestProgress();
}

// Searches from the player's object upwards, then falls back to the shared instance; with neither
// the answer is false.
bool MyPatrollingAIScript::howling(const GameObject& player) const {
    const AttackTriggerC* attack = player.getComponentInParent<AttackTriggerC>();
    if (!attack) attack = AttackTriggerC::ins;
    return attack && attack->isHowling;
}

void MyPatrollingAIScript::restartSound(const std::string& clip) {
    if (!AS) return;
    AS->Stop();
    AS->PlayOneShot(clip);
}

ClipPlayer MyPatrollingAIScript::clips() const {
    return {isMecanim, Anim.get(), legacy_.get()};
}

void MyPatrollingAIScript::crossFade(const std::string& clip) {
    if (legacy_ && !clip.empty()) legacy_->crossFade(clip, kCrossFade);
}

}  // namespace pb::game
