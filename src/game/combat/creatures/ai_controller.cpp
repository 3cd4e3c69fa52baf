/*
 * Drives a creature that idles, wanders, chases the player, attacks and dies. Update runs it all
 * through state (0 idle, 1 wandering, 3 chasing and attacking) and one shared countdown, c_time,
 * which holds the idle, walk or attack delay in turn. PassTransform starts a chase, and Update
 * ends it once the player is gone or far enough away. Update picks an attack and triggers its
 * animation, while OnAttack, called by name, spawns the projectiles. Kill_Enemy sets FreezeAll,
 * after which Update does nothing but sink the body.
 */
#include "game/combat/creatures/ai_controller.h"

#include <algorithm>

#include "game/combat/creatures/wander_timer.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_world.h"
#include "platform/navigation/random_nav_point.h"
#include "platform/scene/scene_loader.h"
#include "platform/sdk/minimap_marker.h"

namespace pb::game {

static const bool projectilesRegistered =
    registerStruct<EnemyProjectiles>([](StructBuilder<EnemyProjectiles>& s) {
        s.field("projectile", &EnemyProjectiles::projectile)
            .field("spawnPoints", &EnemyProjectiles::spawnPoints)
            .field("attackDelay", &EnemyProjectiles::attackDelay);
    });

static const bool registered =
    registerComponent<AIController>("AIController", [](TypeBuilder<AIController>& t) {
        t.field("moveFreely", &AIController::moveFreely)
            .field("StayIdle", &AIController::StayIdle)
            .field("Aggressive", &AIController::Aggressive)
            .field("isAnimal", &AIController::isAnimal)
            .field("walkTime", &AIController::walkTime)
            .field("idleTime", &AIController::idleTime)
            .field("MoveRadius", &AIController::MoveRadius)
            .field("DetectRange", &AIController::DetectRange)
            .field("LostSightDistance", &AIController::LostSightDistance)
            .field("AttackDistance", &AIController::AttackDistance)
            .field("walkSpeed", &AIController::walkSpeed)
            .field("runSpeed", &AIController::runSpeed)
            .field("DeathSoundClip", &AIController::DeathSoundClip)
            .field("HurtSound", &AIController::HurtSound)
            .field("Attacks", &AIController::Attacks)
            .field("RoboSounds", &AIController::RoboSounds)
            .field("FreezeAll", &AIController::FreezeAll)
            .op("PassTransform", &AIController::PassTransform)
            .op("ExitCollider", &AIController::ExitCollider)
            .op("OnAttack", &AIController::OnAttack)
            .op("HurtEnemy", &AIController::HurtEnemy)
            .op("Kill_Enemy", &AIController::Kill_Enemy)
            .op("RandomNavmeshLocation", &AIController::RandomNavmeshLocation);
    });

// The components are looked up before stateChange, because going idle already uses the agent and
// the animator. Any of them may be missing; later uses check for null.
void AIController::Start() {
    GameObject& go = gameObject();
    agent = go.getComponent<NavMeshAgent>();
    anim = go.getComponentInChildren<Animator>(true);
    AS = go.getComponent<AudioSource>();
    stateChange(0);
}

void AIController::Update() {
    const float dt = engine().time().deltaTime;
    if (!FreezeAll) countDown(c_time, dt);

    // Sinking lowers the agent's base offset and stops at exactly 0, which then schedules the
    // removal. It stands before the FreezeAll checks because a dead creature is frozen.
    if (isDead && agent && agent->baseOffset() > 0) {
        const float offset = std::max(0.f, agent->baseOffset() - kSinkSpeed * dt);
        agent->setBaseOffset(offset);
        if (offset <= 0 && !sinkDone_) {
            sinkDone_ = true;
            engine().destroy(gameObject(), kDestroyAfterSinking);
        }
    }

    // A switched-off creature (a dead one above all) does not take up idling and wandering again.
    if (!StayIdle && !FreezeAll) {
        const WanderDue due = dueWhenSpent(state, c_time);
        if (due == WanderDue::Stand)
            stateChange(0);
        else if (due == WanderDue::Move)
            stateChange(1);
    }

    if (FreezeAll || !Aggressive) return;

    // Ends a walk on arrival, before its walk time is spent. The speed and startMove tests keep a
    // standing creature, whose remaining distance may also be small, from going idle again every
    // frame.
    if (agent && !agent->isStopped() && agent->speed() > 0 && startMove && !isEnemyDetected &&
        agent->remainingDistance() <= kArrivalDistance)
        stateChange(0);

    if (isEnemyDetected && !Player) {
        // The reported player is gone from the world: nothing is left to chase.
        forgetPlayer();
        stateChange(0);
        return;
    }
    if (!Player) return;
    const float d = distance(transform().position(), Player->transform().position());

    if (isEnemyDetected && state == 3) {
        // isAttacking holds back the next attack until the delay has run out. The drawn index goes
        // straight into Attacks, so an empty list must not get this far.
        if (d <= AttackDistance && !isAttacking && !Attacks.empty()) {
            isAttacking = true;
            prepareAttack(engine().random().range(0, static_cast<int>(Attacks.size())));
        } else if (d > AttackDistance + kChaseSlack && !isAttacking && !isFollowing) {
            // The slack keeps a player at the edge of reach from flipping the creature between
            // attack and chase. With a distance of 2 and a slack of 0.5, a creature that has
            // attacked resumes the chase only beyond 2.5.
            startChasing();
        } else {
            facePlayer();
            // The chase moves the transform directly along its facing, since startChasing stopped
            // the agent. At runSpeed 4 and a 0.02 s frame this is 0.08 units.
            if (isFollowing) transform().translate(transform().forward() * (runSpeed * dt));
        }
    }

    // Both prepareAttack and OnAttack set c_time to the attack's delay, so the wait counts from
    // the later call: with a delay of 2 s and OnAttack 0.5 s in, the next attack is free after 2.5
    // s.
    if (isAttacking && isEnemyDetected && c_time <= 0) isAttacking = false;

    // Leaving the detection volume is not enough: the player must also be at least
    // LostSightDistance away.
    if (leftCollider && d >= LostSightDistance) {
        forgetPlayer();
        stateChange(0);
    }
}

// Clears the motion bools first, so the state entered next sets the only one that is on.
void AIController::stateChange(int x) {
    clearBools();
    if (x == 0)
        goIdle();
    else if (x == 1 && moveFreely)
        startWandering();
}

void AIController::goIdle() {
    startMove = false;
    // A StayIdle creature needs no idle time, because Update never asks it to wander.
    if (!StayIdle) c_time = idleTime;
    state = 0;
    stopAgent();
    setBool("Idle", true);
}

void AIController::startWandering() {
    const Vec3 point = RandomNavmeshLocation();
    const bool reachable = agent && agent->calculatePath(point).status != NavPathStatus::Partial;
    if (!reachable) {
        // A failed try leaves state and c_time as they were. Failures add up until the limit sends
        // the creature back to idle; a successful walk does not reset the count.
        tempStoppingDist += 1;
        if (tempStoppingDist >= kMaxWanderFailures) {
            tempStoppingDist = 0;
            goIdle();
        }
        return;
    }
    c_time = walkTime;
    // Going idle stopped the agent and set its speed to 0, so both must be restored before the new
    // destination can move it.
    agent->resume();
    state = 1;
    agent->setSpeed(walkSpeed);
    startMove = true;
    setBool("Walk", true);
    destPos = point;
    agent->setDestination(point);
}

// Falls back to the world origin when no point is found; startWandering then checks the path to it
// like any other.
Vec3 AIController::RandomNavmeshLocation() {
    return randomNavPoint(engine(), transform().position(), MoveRadius, navAreaMask(kNavAreaWalkable))
        .value_or(Vec3::zero());
}

void AIController::startChasing() {
    if (AS && !RoboSounds.empty()) {
        const std::string& clip =
            RoboSounds[static_cast<size_t>(engine().random().range(0, static_cast<int>(RoboSounds.size())))];
        if (!AS->isPlaying()) AS->PlayOneShot(clip);
    }
    // Losing the player in mid-attack leaves this flag set, and it would block the first attack of
    // the next chase.
    isAttacking = false;
    isFollowing = true;
    c_time = 0;
    if (agent) agent->stop();
    state = 3;
    if (agent) agent->setSpeed(runSpeed);
    if (Player) destPos = Player->transform().position();
    setBool("Follow", true);
    setBool("Walk", false);
    setBool("Idle", false);
}

// k must be a valid index into Attacks. It also forms the trigger name, so the animator needs
// Attack0, Attack1 and so on, in the order of the list.
void AIController::prepareAttack(int k) {
    if (agent) agent->stop();
    c_time = Attacks[static_cast<size_t>(k)].attackDelay;
    clearBools();
    facePlayer();
    trigger("Attack" + std::to_string(k));
    // Stops the forward movement in Update; startChasing turns it on again once the player is out
    // of reach.
    isFollowing = false;
}

// The index comes from outside, so it is checked here. An entry without a projectile still stops
// the agent and restarts the delay.
void AIController::OnAttack(int x) {
    if (x < 0 || static_cast<size_t>(x) >= Attacks.size()) {
        engine().log().warning("AIController on " + gameObject().name() + ": no attack " + std::to_string(x));
        return;
    }
    const EnemyProjectiles& attack = Attacks[static_cast<size_t>(x)];
    if (attack.projectile) {
        if (SceneLoader* loader = engine().service<SceneLoader>()) {
            for (const Ref<GameObject>& point : attack.spawnPoints)
                if (point)
                    loader->instantiate(attack.projectile, point->transform().position(),
                                        point->transform().rotation());
        } else {
            engine().log().warning("AIController on " + gameObject().name() + ": no scene loader, attack " +
                                   std::to_string(x) + " fires nothing");
        }
    }
    if (agent) agent->stop();
    c_time = attack.attackDelay;
    setBool("Follow", false);
    setBool("Walk", false);
    setBool("Idle", true);
}

void AIController::PassTransform(Ref<GameObject> playerTransform) {
    if (!playerTransform || !playerTransform->compareTag("Player")) return;
    // A repeated report during a chase is ignored, as startChasing would cancel the running
    // attack.
    if (isEnemyDetected || FreezeAll) return;
    Player = playerTransform;
    isEnemyDetected = true;
    leftCollider = false;
    startChasing();
}

// Only notes the exit; Update decides by distance whether the chase ends.
void AIController::ExitCollider(Ref<GameObject> playerTransform) {
    if (playerTransform && playerTransform->compareTag("Player")) leftCollider = true;
}

void AIController::HurtEnemy() {
    if (isDead) return;
    playOnce(HurtSound);
    trigger("Hit");
}

void AIController::Kill_Enemy() {
    if (isDead) return;
    isFollowing = false;
    playOnce(DeathSoundClip);
    isDead = true;
    clearBools();
    startMove = false;
    state = 0;
    c_time = idleTime;
    stopAgent();
    // Stops the countdown, wandering and chasing in Update, and makes PassTransform ignore new
    // players.
    FreezeAll = true;
    trigger("Dead");
    if (auto* marker = gameObject().getComponentInChildren<MinimapMarker>(true)) {
        marker->setEnabled(false);
        // On the creature's own object hiding would switch the whole creature off mid-sinking.
        if (&marker->gameObject() != &gameObject()) marker->setShown(false);
    }
    // A body whose base offset is already 0 never enters the sinking step, so this timed destroy
    // is what removes it.
    engine().destroy(gameObject(), kDestroyAfterDeath);
}

// Player itself stays set; clearing the detection flag is what lets PassTransform accept a new
// report.
void AIController::forgetPlayer() {
    isEnemyDetected = false;
    leftCollider = false;
}

void AIController::facePlayer() {
    if (!Player) return;
    Vec3 at = Player->transform().position();
    // Aiming at the creature's own height turns it sideways only, so it does not tilt towards a
    // higher or lower player.
    at.y = transform().position().y;
    transform().lookAt(at);
}

void AIController::clearBools() {
    setBool("Follow", false);
    setBool("Walk", false);
    setBool("Idle", false);
}

void AIController::setBool(const char* name, bool value) {
    if (anim) anim->setBool(name, value);
}

void AIController::trigger(const std::string& name) {
    if (anim) anim->setTrigger(name);
}

void AIController::stopAgent() {
    if (!agent) return;
    agent->setSpeed(0);
    agent->stop();
}

void AIController::playOnce(const std::string& clip) {
    if (!AS || clip.empty()) return;
    // Cuts off the sound still playing, so a death cry is not mixed with a hurt sound.
    AS->Stop();
    AS->PlayOneShot(clip);
}

}  // namespace pb::game
