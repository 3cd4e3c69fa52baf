/*
 * Moves an animal that stands and strolls on its own until a howling player drives it to
 * TargetPoint or scares it off. PassTransform and ExitCollider record whether a player is near;
 * Update then deals in order with an unfinished bolt, the quest's failure, arrival, the stand and
 * walk timer, and the howl. ChangeState, RunTowardsTarget and RunAway each set the agent and the
 * clip for their kind of movement. state and c_time carry the timer between frames, isFollowing
 * holds it, and FreezeAll makes Update return early.
 */
#include "game/mechanics/herding_animal.h"

#include <algorithm>
#include <cmath>

#include "game/combat/clip_player.h"
#include "game/combat/creatures/player_detector.h"
#include "game/combat/creatures/wander_timer.h"
#include "game/combat/player/attack_trigger_c.h"
#include "game/quests/quest_manager.h"
#include "platform/animation/animator.h"
#include "platform/animation/legacy_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/core/type_builder.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_world.h"
#include "platform/navigation/random_nav_point.h"
#include "platform/sdk/minimap_marker.h"

namespace pb::game {

static const bool registered =
    registerComponent<HerdingAnimal>("HerdingAnimal", [](TypeBuilder<HerdingAnimal>& t) {
        t.field("MainModel", &HerdingAnimal::MainModel)
            .field("UseMecanim", &HerdingAnimal::UseMecanim)
            .field("moveFreely", &HerdingAnimal::moveFreely)
            .field("StayIdle", &HerdingAnimal::StayIdle)
            .field("MoveToTarget", &HerdingAnimal::MoveToTarget)
            .field("walkTime", &HerdingAnimal::walkTime)
            .field("idleTime", &HerdingAnimal::idleTime)
            .field("RunAwayTime", &HerdingAnimal::RunAwayTime)
            .field("MoveRadius", &HerdingAnimal::MoveRadius)
            .field("DetectRange", &HerdingAnimal::DetectRange)
            .field("idleAnimation", &HerdingAnimal::idleAnimation)
            .field("walkAnimation", &HerdingAnimal::walkAnimation)
            .field("RunAnimation", &HerdingAnimal::RunAnimation)
            .field("walkSpeed", &HerdingAnimal::walkSpeed)
            .field("runSpeed", &HerdingAnimal::runSpeed)
            .field("idleSound", &HerdingAnimal::idleSound)
            .field("RunningSounds", &HerdingAnimal::RunningSounds)
            .field("DeathSoundClip", &HerdingAnimal::DeathSoundClip)
            .field("HurtSound", &HerdingAnimal::HurtSound)
            .field("TargetPoint", &HerdingAnimal::TargetPoint)
            .field("P_Detect", &HerdingAnimal::P_Detect)
            .field("onHerded", &HerdingAnimal::onHerded);
        t.op("PassTransform", &HerdingAnimal::PassTransform)
            .op("ExitCollider", &HerdingAnimal::ExitCollider)
            .op("RunAway", &HerdingAnimal::RunAway)
            .op("RunTowardsTarget", &HerdingAnimal::RunTowardsTarget)
            .op("MoveToPoint", &HerdingAnimal::MoveToPoint)
            .op("StartWalkingFreely", &HerdingAnimal::StartWalkingFreely)
            .op("GoIdle", &HerdingAnimal::GoIdle)
            .op("ChangeState", &HerdingAnimal::ChangeState)
            .op("Kill_Enemy", &HerdingAnimal::Kill_Enemy)
            .op("HurtEnemy", &HerdingAnimal::HurtEnemy);
    });

void HerdingAnimal::Start() {
    if (!MainModel) MainModel = &gameObject();
    GameObject& model = *MainModel;
    if (UseMecanim)
        anim = model.getComponent<Animator>();
    else if (auto* legacy = model.getComponent<LegacyAnimation>())
        legecyAnim = legacy;
    if (auto* a = model.getComponent<NavMeshAgent>()) agent = a;
    if (auto* source = model.getComponent<AudioSource>()) AS = source;
    if (!P_Detect)
        if (auto* detector = gameObject().getComponentInChildren<PlayerDetector>(true))
            P_Detect = &detector->gameObject();

    if (MoveToTarget) {
        MoveToPoint();
    } else if (boltPending_) {
        // A bolt still searching (the per-frame bound on candidates) has not been credited yet;
        // it finishes first, as a bolt that found its place at once would have.
    } else {
        ChangeState(0);
    }
}

void HerdingAnimal::Update() {
    // Set on arrival and on death. A bolt still being searched for is dropped, so a frozen animal
    // is not sent off again.
    if (FreezeAll) {
        boltPending_ = false;
        return;
    }
    if (boltPending_) RunAway();

    QuestManager* qm = QuestManager::ins;
    if (MoveToTarget && TargetPoint && distanceTo(TargetPoint) <= kPointRange && qm &&
        qm->currentQuest == quests::kGuardedPoint && !qm->isCompleted && !qm->Failed)
        qm->QuestFail(false);

    if (TargetPoint && isEnemyDetected && isFollowing) {
        // Drawn anew each frame from 2 to 6, as the upper bound is exclusive. At a distance of 4.5
        // the animal goes on until a frame draws 5 or 6; below 2 every draw ends the drive.
        const int reach = engine().random().range(2, 7);
        if (distanceTo(TargetPoint) < static_cast<float>(reach)) {
            // Set before onHerded and the quest are called; the next Update returns at its top, so
            // an arrival is counted once.
            FreezeAll = true;
            if (agent) {
                agent->stop();
                agent->setSpeed(0);
            }
            isFollowing = false;
            if (UseMecanim) {
                if (anim && !anim->getBool("idle")) setRunWalk(false, false);
            } else {
                crossFade(idleAnimation);
            }
            playIdleSound();
            invokeUiCalls(engine(), onHerded, gameObject().transform().path() + ".onHerded");
            if (qm && questType() == LevelType::Herding) {
                ++qm->TargetsAchieved;
                qm->CheckQuestProgress();
            }
            return;
        }
    }

    if (!isFollowing) countDown(c_time, engine().time().deltaTime);

    // The timer is held while driven (above), and so is its state change: a driven animal at
    // c_time 0 would otherwise lose its run animation every frame to ChangeState(1).
    if (!StayIdle && !isFollowing) {
        const WanderDue due = dueWhenSpent(state, c_time, reachSlack(engine().time().deltaTime, 0));
        if (due == WanderDue::Stand) {
            engine().log().info("After Time");
            ChangeState(0);
        } else if (due == WanderDue::Move) {
            ChangeState(1);
        }
    }

    if (isEnemyDetected) {
        const bool howling = playerHowling();
        if (Player && TargetPoint && howling) {
            // In the guarded-point quest a howl sends the animal to a random place; in any other
            // it runs to TargetPoint. This is asked on each howling frame, so the order is
            // repeated while the howl lasts.
            if (questIndex() == quests::kGuardedPoint)
                RunAway();
            else
                RunTowardsTarget();
        } else if (Player && !RunningAway && !TargetPoint && howling && distanceTo(Player) < kPointRange) {
            // finishBolt sets RunningAway and nothing in these methods clears it, so a finished
            // bolt closes this branch.
            RunAway();
        }
    }

    // Comes last in the frame so that it overrides a walk or run started above and keeps the
    // animal standing at its point.
    if (MoveToTarget && TargetPoint && distanceTo(TargetPoint) <= kPointRange) ChangeState(0);
}

void HerdingAnimal::PassTransform(GameObject* playerTransform) {
    if (!playerTransform || !playerTransform->compareTag("Player") || isEnemyDetected || FreezeAll) return;
    isEnemyDetected = true;
    leftCollider = false;
    Player = playerTransform;
}

// Acts once per entry, as leftCollider then blocks it until PassTransform clears it. Player keeps
// its old value, which Update reads only while isEnemyDetected is set.
void HerdingAnimal::ExitCollider(GameObject* playerTransform) {
    if (!playerTransform || !playerTransform->compareTag("Player") || leftCollider) return;
    isFollowing = false;
    isEnemyDetected = false;
    leftCollider = true;
    engine().log().info("On Exit");
    ChangeState(0);
}

// May need several frames. boltPending_ is raised first and cleared here only on success, so
// Update calls this again until a place is found or the animal is frozen.
void HerdingAnimal::RunAway() {
    boltPending_ = true;
    if (!searchForBolt()) return;
    boltPending_ = false;
    finishBolt();
}

// Tries random points until one is accepted or the budget is spent. The budget belongs to the
// frame and not to the call, because Update can reach RunAway twice in one frame: for a pending
// bolt and for a howl.
bool HerdingAnimal::searchForBolt() {
    const uint64_t frame = engine().time().frameCount;
    if (frame != budgetFrame_) {
        budgetFrame_ = frame;
        budget_ = kBoltCandidatesPerFrame;
    }
    while (budget_ > 0) {
        --budget_;
        destPos = RandomNavmeshLocation();
        if (IsDestinationReachable(destPos)) {
            destFound = true;
            boltDraws_ = 0;
            return true;
        }
        // boltDraws_ runs on across frames and serves only the log line; reaching the limit
        // restarts the count and does not give up the search.
        if (++boltDraws_ == kSearchCandidates) {
            engine().log().info("run Dest Not Found");
            boltDraws_ = 0;
        }
    }
    return false;
}

// Turns the place found into a run. c_time and state put the run under the same timer as a walk;
// in a Scare quest the animal is also credited and set to be destroyed after kScareRemoval.
void HerdingAnimal::finishBolt() {
    c_time = RunAwayTime;
    state = 1;
    driveAgent(runSpeed);
    if (UseMecanim) {
        setRunWalk(true, false);
    } else if (!RunAnimation.empty()) {
        // Start looks for the legacy animation on MainModel only; this also covers the animal's
        // own object and a bolt that comes before Start.
        if (!legecyAnim)
            if (auto* own = gameObject().getComponent<LegacyAnimation>()) legecyAnim = own;
        crossFade(RunAnimation);
    }
    // An animal scared off is one target however long the howl that keeps re-sending it lasts.
    const bool firstBolt = !RunningAway;
    RunningAway = true;
    if (agent) agent->setDestination(destPos);
    if (QuestManager* qm = QuestManager::ins; qm && questType() == LevelType::Scare) {
        if (firstBolt) {
            ++qm->TargetsAchieved;
            qm->CheckQuestProgress();
        }
        engine().destroy(gameObject(), kScareRemoval);
    }
    destFound = false;
}

// isFollowing is what lets Update test for arrival and what holds the timer, so state and c_time
// are left as they were for the drive.
void HerdingAnimal::RunTowardsTarget() {
    if (!TargetPoint) return;
    if (AS && !RunningSounds.empty()) {
        const int pick = engine().random().range(0, static_cast<int>(RunningSounds.size()));
        restartSound(RunningSounds[static_cast<size_t>(pick)]);
    }
    isFollowing = true;
    driveAgent(runSpeed);
    destPos = TargetPoint->transform().position();
    clips().fadeTo({{"run", true}, {"walk", false}}, RunAnimation, kCrossFade);
    if (agent) agent->setDestination(destPos);
}

void HerdingAnimal::MoveToPoint() {
    destFound = false;
    if (!TargetPoint) {
        // A walk to a point nobody set: stay put rather than walk nowhere.
        ChangeState(0);
        return;
    }
    destPos = TargetPoint->transform().position();
    c_time = RunAwayTime;
    driveAgent(walkSpeed);
    state = 1;
    if (agent) agent->setDestination(destPos);
    clips().fadeTo({{"run", false}, {"walk", true}}, walkAnimation, kCrossFade);
}

void HerdingAnimal::StartWalkingFreely() {
    // search does nothing while destFound is true, so an old success must be cleared first or the
    // old destPos would be used again.
    destFound = false;
    search();
    if (!destFound) {
        engine().log().info("walk Dest Not Found = " + gameObject().name());
        // Standing refills c_time unless StayIdle is set, so the next attempt comes after another
        // idle spell. GoIdle does not call back here, so the two cannot loop.
        ChangeState(0);
        return;
    }
    c_time = walkTime;
    driveAgent(walkSpeed);
    state = 1;
    if (agent) agent->setDestination(destPos);
    clips().fadeTo({{"run", false}, {"walk", true}}, walkAnimation, kCrossFade);
    destFound = false;
}

void HerdingAnimal::GoIdle() {
    if (!StayIdle) c_time = idleTime;
    state = 0;
    if (agent) {
        agent->setSpeed(0);
        agent->stop();
    }
    clips().fadeTo({{"run", false}, {"walk", false}}, idleAnimation, kCrossFade);
    playIdleSound();
}

// An x of 1 without moveFreely, or any number but 0 and 1, only switches the detector on and
// clears the two flags; state and c_time stay as they are.
void HerdingAnimal::ChangeState(int x) {
    if (P_Detect && !P_Detect->activeSelf()) P_Detect->setActive(true);
    setRunWalk(false, false);
    if (x == 0)
        GoIdle();
    else if (x == 1 && moveFreely)
        StartWalkingFreely();
}

void HerdingAnimal::Kill_Enemy() {
    if (isDead) return;
    isFollowing = false;
    restartSound(DeathSoundClip);
    engine().log().info("Enemy Dead");
    isDead = true;
    if (UseMecanim && anim) {
        anim->setBool("run", false);
        anim->setBool("walk", false);
        anim->setBool("Idle", false);
    }
    state = 0;
    c_time = idleTime;
    if (agent) {
        agent->setSpeed(0);
        agent->stop();
    }
    // The body stays until kDeathRemoval has passed, and FreezeAll keeps Update and PassTransform
    // from acting on it meanwhile.
    FreezeAll = true;
    boltPending_ = false;
    if (UseMecanim && anim) anim->setTrigger("Dead");
    if (auto* marker = gameObject().getComponentInChildren<MinimapMarker>(true)) {
        marker->setEnabled(false);
        marker->setShown(false);
    }
    engine().destroy(gameObject(), kDeathRemoval);
}

void HerdingAnimal::HurtEnemy() {
    if (isDead) return;
    restartSound(HurtSound);
    engine().log().info("Enemy Hurt");
    if (UseMecanim && anim) anim->setTrigger("Hit");
}

bool HerdingAnimal::IsDestinationReachable(const Vec3& TargetPos) {
    if (!agent)
        if (auto* own = gameObject().getComponent<NavMeshAgent>()) agent = own;
    // Without an agent there is no path to judge; an absent path reads as Invalid, as the
    // agent's own query reports one it cannot plan.
    const NavPath path = agent ? agent->calculatePath(TargetPos) : NavPath{};
    // Only a partial path is turned down, so without an agent the first candidate is accepted.
    return path.status != NavPathStatus::Partial;
}

// When no point is found this yields the zero vector, which the callers then test like any other
// candidate.
Vec3 HerdingAnimal::RandomNavmeshLocation() {
    return randomNavPoint(engine(), transform().position(), MoveRadius, navAreaMask(kNavAreaWalkable))
        .value_or(Vec3::zero());
}

// Runs to its end within one call, unlike searchForBolt, and can fail: destPos then holds the last
// rejected point, so callers must look at destFound.
void HerdingAnimal::search() {
    for (int i = 0; i < kSearchCandidates && !destFound; ++i) {
        destPos = RandomNavmeshLocation();
        if (IsDestinationReachable(destPos)) destFound = true;
    }
}

// Undoes both halves of GoIdle's halt, which stops the agent and sets its speed to 0; a new
// destination alone would not get it moving.
void HerdingAnimal::driveAgent(float speed) {
    if (!agent) return;
    agent->resume();
    agent->setSpeed(speed);
}

ClipPlayer HerdingAnimal::clips() const {
    return {UseMecanim, anim.get(), legecyAnim.get()};
}

void HerdingAnimal::setRunWalk(bool run, bool walk) {
    if (!UseMecanim || !anim) return;
    anim->setBool("run", run);
    anim->setBool("walk", walk);
}

void HerdingAnimal::crossFade(const std::string& clip) {
    if (legecyAnim && !clip.empty()) legecyAnim->crossFade(clip, kCrossFade);
}

void HerdingAnimal::playIdleSound() {
    if (AS && !idleSound.empty() && !AS->isPlaying()) AS->PlayOneShot(idleSound);
}

void HerdingAnimal::restartSound(const std::string& clip) {
    if (!AS || clip.empty()) return;
    AS->Stop();
    AS->PlayOneShot(clip);
}

// The component found from the detected object upward comes first; the shared AttackTriggerC::ins
// is asked only when there is none.
bool HerdingAnimal::playerHowling() const {
    if (!Player) return false;
    const AttackTriggerC* attack = Player->getComponentInParent<AttackTriggerC>();
    if (!attack) attack = AttackTriggerC::ins;
    return attack && attack->isHowling;
}

// Reads through target without a test, so callers check first that it is set.
float HerdingAnimal::distanceTo(const Ref<GameObject>& target) const {
    return distance(transform().position(), target->transform().position());
}

// None, given when there is no manager or no current requirements, matches neither the Herding nor
// the Scare test.
LevelType HerdingAnimal::questType() const {
    const QuestManager* qm = QuestManager::ins;
    const QuestReqs* q = qm ? qm->currentQuestReqs() : nullptr;
    return q ? q->QuestType : LevelType::None;
}

int HerdingAnimal::questIndex() const {
    return QuestManager::ins ? QuestManager::ins->currentQuest : -1;
}

}  // namespace pb::game
