/*
 * Steps a companion through following, running, pausing and idling each frame, and leaves the
 * striking to a coroutine that runs beside that stepping. Update filters out lunges, freezes and
 * knock-backs; then think picks the nearest enemy, measures the distances and changes the state.
 * Running into reach starts Attack, which sets `freeze` so that Update neither thinks nor moves
 * until the round is over, then measures again and picks the next state itself. Flinch breaks in
 * through `flinch` and `cancelAttack`, which the burst reads when a cast ends. Both sides share
 * `freeze`, `bursting_` and `followState_`, so a new way out of a burst must settle all three.
 */
#include "game/combat/creatures/ai_friend_c.h"

#include <cmath>
#include <limits>

#include "game/combat/bullet_status_c.h"
#include "game/combat/clip_player.h"
#include "game/combat/global_condition_c.h"
#include "game/combat/status_c.h"
#include "game/quests/game_play.h"
#include "game/quests/quest_manager.h"
#include "platform/animation/animator.h"
#include "platform/animation/legacy_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/scene/scene_loader.h"

namespace pb::game {

// `continueAttack` is registered like the other settings, but Start overwrites it with the number
// of `attackAnimation` entries, so the length of that list decides how many hits a round has.
static const bool registered = registerComponent<AIfriendC>("AIfriendC", [](TypeBuilder<AIfriendC>& t) {
    t.field("master", &AIfriendC::master)
        .field("mainModel", &AIfriendC::mainModel)
        .field("useMecanim", &AIfriendC::useMecanim)
        .field("animator", &AIfriendC::animator)
        .field("approachDistance", &AIfriendC::approachDistance)
        .field("detectRange", &AIfriendC::detectRange)
        .field("lostSight", &AIfriendC::lostSight)
        .field("speed", &AIfriendC::speed)
        .field("movingAnimation", &AIfriendC::movingAnimation)
        .field("idleAnimation", &AIfriendC::idleAnimation)
        .field("hurtAnimation", &AIfriendC::hurtAnimation)
        .field("attackAnimation", &AIfriendC::attackAnimation)
        .field("stability", &AIfriendC::stability)
        .field("freeze", &AIfriendC::freeze)
        .field("attackPrefab", &AIfriendC::attackPrefab)
        .field("attackPoint", &AIfriendC::attackPoint)
        .field("attackCast", &AIfriendC::attackCast)
        .field("attackDelay", &AIfriendC::attackDelay)
        .field("continueAttack", &AIfriendC::continueAttack)
        .field("continueAttackDelay", &AIfriendC::continueAttackDelay)
        .field("attackType", &AIfriendC::attackType)
        .field("attackVoice", &AIfriendC::attackVoice)
        .field("hurtVoice", &AIfriendC::hurtVoice)
        .field("castEffect", &AIfriendC::castEffect)
        .op("Flinch", &AIfriendC::Flinch)
        .op("Attack", &AIfriendC::Attack)
        .op("MeleeDash", &AIfriendC::MeleeDash);
});

void AIfriendC::Start() {
    Mate = engine().findWithTag("Player");
    if (GameObject* enemy = engine().findWithTag("Enemy")) followTarget = enemy;
    gameObject().setTag("Ally");
    Quest = QuestManager::ins;
    // Must be settled before the next line, which looks for the animator under `mainModel`;
    // legacy() also reads its clips from there.
    if (!mainModel) mainModel = &gameObject();
    if (!animator) animator = mainModel->getComponentInChildren<Animator>(true);
    // Only an ally that had no master is put on the follow point; one given its master (a pet
    // summoned where its projectile landed) stays where it was made.
    bool placeOnMaster = false;
    if (!master && GamePlay::ins && GamePlay::ins->Master) {
        master = GamePlay::ins->Master;
        placeOnMaster = true;
    }
    if (!attackPoint) attackPoint = &gameObject();
    if (StatusC* s = status()) {
        s->mainModel = mainModel;
        s->useMecanim = useMecanim;
    }
    // One hit per clip: three entries give three hits a round. An empty list gives none, and a
    // burst then just waits out `attackDelay` and chooses its next state.
    continueAttack = static_cast<int>(attackAnimation.size());
    takeAttackValues();
    followState_ = AIStatef::FollowMaster;
    if (useMecanim) {
        if (animator) animator->setBool("run", false);
    } else if (LegacyAnimation* l = legacy()) {
        if (!idleAnimation.empty()) l->play(idleAnimation);
        if (!hurtAnimation.empty()) l->setLayer(hurtAnimation, kHurtLayer);
    }
    if (placeOnMaster) transform().setPosition(master->transform().position());
}

void AIfriendC::OnEnable() {
    // A burst cut short by a disable never reached its end, where it lets go of the freeze;
    // it was left idle rather than pausing, as a pause never strikes by itself.
    if (burstCut_) {
        // Done just for a cut burst, so a `freeze` set from elsewhere while no burst was running
        // survives a disable and enable.
        freeze = false;
        burstCut_ = false;
    }
}

void AIfriendC::OnDisable() {
    // Sequences of a merely disabled component would run on: a dead ally must not finish its
    // burst, and the flags a cut sequence would have cleared must not stay set.
    stopAllSequences();
    if (bursting_) {
        burstCut_ = true;
        bursting_ = false;
        showCastEffect(false);
        if (followState_ == AIStatef::Pausing) followState_ = AIStatef::Idle;
    }
    // Cleared whether or not a burst was running, because a knock-back runs on its own and its
    // sequence can no longer reset the flag.
    meleefwd = false;
    flinch = false;
}

void AIfriendC::Update() {
    if (!master) return;
    const bool frozen = statusFrozen();
    // Tested before `freeze`, because the burst that starts a lunge has already set `freeze`; the
    // other way round the ally would never move forward. A freeze from StatusC still holds the
    // lunge back.
    if (meleefwd && !frozen) {
        move(transform().forward() * kLungeSpeed, false);
        return;
    }
    if (freeze || frozen || GlobalConditionC::freezeAll) return;
    if (useMecanim && animator) animator->setBool("hurt", flinch);
    if (flinch) {
        // Repeated on each backing-off frame, and it outlasts `flinch` until the next round of
        // Attack clears it.
        cancelAttack = true;
        move(-transform().forward() * kBackOffSpeed, true);
        return;
    }
    think();
}

// Picks the target afresh on each call, by straight-line distance including height; on a tie the
// first enemy found stays. The state is then stepped on flat distances from measure. A burst keeps
// its target, since Update does not get here while `freeze` is set.
void AIfriendC::think() {
    GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    const Vec3 here = transform().position();
    for (GameObject* enemy : engine().findGameObjectsWithTag("Enemy")) {
        const float d = distance(enemy->transform().position(), here);
        if (d < best) {
            best = d;
            nearest = enemy;
        }
    }
    if (!nearest) {
        // Nothing to fight: back to the master, with the player as a target that is never attacked.
        // The forced FollowMaster is stepped at once, so near the master the ally ends the frame
        // idle without switching its animation back and forth.
        followTarget = Mate;
        measure();
        if (masterDistance_ <= kNearMaster) {
            enter(AIStatef::Idle, false);
        } else {
            enter(AIStatef::FollowMaster, true);
            runTowards(master);
        }
        return;
    }
    followTarget = nearest;
    measure();

    switch (followState_) {
        case AIStatef::Moving:
            // The leash comes first, so it wins even over an enemy in reach: with `detectRange`
            // 100, a master 106 away calls the ally back although the enemy stands 10 away.
            if (masterDistance_ > detectRange + kLeashSlack) {
                enter(AIStatef::FollowMaster, true);
            } else if (distance_ <= approachDistance) {
                enter(AIStatef::Pausing, false);
                // Entering the pause is what starts a burst; the Pausing case itself starts none.
                // The `bursting_` test keeps two bursts from running at once and clearing each
                // other's flags.
                if (hostile(followTarget) && !bursting_) startSequence(Attack());
            } else if (distance_ >= lostSight) {
                enter(AIStatef::Idle, false);
            } else {
                runTowards(followTarget);
            }
            break;
        case AIStatef::Pausing:
            face(*followTarget);
            if (masterDistance_ > kLeashPausing)
                enter(AIStatef::FollowMaster, true);
            else if (distance_ > approachDistance)
                enter(AIStatef::Moving, true);
            break;
        case AIStatef::Idle: {
            // Height is checked separately because `distance_` ignores it: an enemy 5 straight
            // above measures 0 away, yet is left alone.
            const float rise = std::abs(followTarget->transform().position().y - here.y);
            if (distance_ < detectRange && rise <= kEngageHeight)
                enter(AIStatef::Moving, true);
            else if (masterDistance_ > kLeashIdle)
                enter(AIStatef::FollowMaster, true);
            break;
        }
        case AIStatef::FollowMaster:
            // Enemies are ignored until the master is within 7, while an idle ally sets off again
            // beyond 8. The gap stops it from switching back and forth: at 7.5 a runner keeps
            // running and an idle ally stays put.
            if (masterDistance_ <= kNearMaster)
                enter(AIStatef::Idle, false);
            else
                runTowards(master);
            break;
        case AIStatef::Escape:
            break;
    }
}

// Each hit takes `attackCast` plus `continueAttackDelay`, and each round ends with `attackDelay`.
// With the default times and three clips that is 3 * (0.5 + 0.8) + 1 = 4.9 s. The loop repeats
// while the enemy stays in reach. Master and target are tested again after waits, as either may
// have gone meanwhile.
Sequence AIfriendC::Attack() {
    bursting_ = true;
    for (;;) {
        // Read once per round, so a change in StatusC during a round counts from the next one.
        takeAttackValues();
        cancelAttack = false;
        int c = 0;
        if (flinch) co_await nextFrame();
        while (c < continueAttack && master && hostile(followTarget)) {
            freeze = true;
            // Runs alongside the cast: 0.2 s at speed 5 carries the ally about 1 unit forward, and
            // with the default cast of 0.5 s it is over before the hit is released.
            if (attackType == AIatkType::MeleeDash) startSequence(MeleeDash());
            face(*followTarget);
            if (static_cast<size_t>(c) < attackAnimation.size())
                playClip(attackAnimation[static_cast<size_t>(c)]);
            showCastEffect(true);
            co_await wait(attackCast);
            if (!master) break;
            if (flinch || statusFrozen()) {
                freeze = false;
                showCastEffect(false);
                bursting_ = false;
                // A stunned ally left pausing would never strike again at an enemy standing in
                // reach; idle, it takes the enemy up afresh once it can move.
                if (followState_ == AIStatef::Pausing) followState_ = AIStatef::Idle;
                co_await nextFrame();
                co_return;
            }
            // Catches a knock-back that is already over: a hit 0.1 s into a 0.5 s cast ends its
            // flinch at 0.3 s, but `cancelAttack` still tells of it. Flinch has set the state to
            // Moving, so think can start a new burst.
            if (cancelAttack) {
                freeze = false;
                showCastEffect(false);
                bursting_ = false;
                co_return;
            }
            if (static_cast<size_t>(c) < attackVoice.size()) playVoice(attackVoice[static_cast<size_t>(c)]);
            releaseAttack();
            c += 1;
            co_await wait(continueAttackDelay);
        }
        showCastEffect(false);
        if (!master) break;
        co_await wait(attackDelay);
        c = 0;
        freeze = false;
        // think did not run while `freeze` was set, so both distances date from before the burst
        // and must be taken again before they decide anything.
        measure();
        if (!master) break;
        if (masterDistance_ > detectRange + kLeashSlack) {
            enter(AIStatef::FollowMaster, true);
            break;
        }
        if (hostile(followTarget) && distance_ > approachDistance) {
            enter(AIStatef::Moving, true);
            break;
        }
        if (hostile(followTarget)) {
            face(*followTarget);
            continue;
        }
        // The target is gone, dead or the player: idle, the ally looks for the next enemy.
        enter(AIStatef::Idle, false);
        break;
    }
    // Also the way out for an ally whose master went: it stands unfrozen and does nothing.
    freeze = false;
    showCastEffect(false);
    bursting_ = false;
}

Sequence AIfriendC::MeleeDash() {
    meleefwd = true;
    co_await wait(kLungeTime);
    meleefwd = false;
}

Sequence AIfriendC::KnockBack() {
    flinch = true;
    if (!useMecanim && !hurtAnimation.empty())
        if (LegacyAnimation* l = legacy()) l->play(hurtAnimation);
    co_await wait(kKnockBackTime);
    flinch = false;
}

// Turns to the target before the knock-back starts, because backing off goes against the ally's
// own forward direction; the direction passed in is not used. Going to Moving rather than staying
// in a pause lets think judge the distance again and strike anew. With `stability` set, a hit
// neither interrupts a burst nor makes a sound.
void AIfriendC::Flinch(Vec3) {
    if (stability) return;
    if (!hurtVoice.empty()) {
        StatusC* s = status();
        if (!s || s->health >= 1) playVoice(hurtVoice);
    }
    cancelAttack = true;
    if (followTarget) face(*followTarget);
    startSequence(KnockBack());
    enter(AIStatef::Moving, true);
}

// Changes state and animation together. The places that assign `followState_` directly leave the
// running animation as it is.
void AIfriendC::enter(AIStatef state, bool running) {
    followState_ = state;
    showRunning(running);
}

ClipPlayer AIfriendC::clips() const {
    return {useMecanim, animator.get(), useMecanim ? nullptr : legacy()};
}

void AIfriendC::showRunning(bool running) {
    clips().switchTo({{"run", running}}, running ? movingAnimation : idleAnimation);
}

void AIfriendC::playClip(const std::string& clip) {
    // Queued to play now, as the enemy's attacks are: hit c starts its clip afresh even while
    // the same clip still plays from the last burst.
    clips().playFromStart(clip);
}

void AIfriendC::playVoice(const std::string& clip) {
    if (clip.empty()) return;
    if (auto* source = gameObject().getComponent<AudioSource>()) source->PlayOneShot(clip);
}

// Moves along the present facing and turns afterwards, so a change of direction takes effect on
// the next frame.
void AIfriendC::runTowards(const Ref<GameObject>& goal) {
    move(transform().forward() * speed, true);
    if (goal) face(*goal);
}

void AIfriendC::move(const Vec3& velocity, bool withGravity) {
    const float dt = engine().time().deltaTime;
    auto* controller = gameObject().getComponent<CharacterController>();
    if (!controller || !controller->enabled()) {
        transform().translate(velocity * dt);
        return;
    }
    Vec3 motion = velocity * dt;
    if (withGravity) {
        // Zeroed before this frame's gravity is added, so a grounded ally still gets a slight
        // downward push: at 0.02 s per frame, a fall speed of about 0.196 and a drop of about
        // 0.004. In the air the speed builds up from frame to frame.
        if (controller->isGrounded()) fallSpeed_ = 0;
        fallSpeed_ += kGravity * dt;
        motion.y -= fallSpeed_ * dt;
    }
    controller->Move(motion);
}

// The target's height is replaced by the ally's own, so the ally turns without tilting and its
// forward direction, used for running, lunging and backing off, stays level.
void AIfriendC::face(const GameObject& target) {
    Vec3 at = target.transform().position();
    at.y = transform().position().y;
    transform().lookAt(at);
}

float AIfriendC::flatDistance(const GameObject& other) const {
    Vec3 at = other.transform().position();
    const Vec3 here = transform().position();
    at.y = here.y;
    return distance(at, here);
}

// A missing object measures 0, which would pass as within reach, so callers test the master and
// hostile() before relying on these values.
void AIfriendC::measure() {
    masterDistance_ = master ? flatDistance(*master) : 0;
    distance_ = followTarget ? flatDistance(*followTarget) : 0;
}

bool AIfriendC::hostile(const Ref<GameObject>& target) const {
    // Only a live enemy is struck: the player (the fallback target) and a body retagged at its
    // death never are.
    return target && target->compareTag("Enemy");
}

bool AIfriendC::statusFrozen() const {
    StatusC* s = status();
    return s && s->freeze;
}

// Without a StatusC the last values stay, which are 0 from the start.
void AIfriendC::takeAttackValues() {
    if (StatusC* s = status()) {
        atk = s->atk;
        mag = s->matk;
    }
}

// A hit that cannot be built is dropped, but the burst still counts it and keeps its timing.
// Position and rotation are read when the cast ends, whereas the ally turned to its target when
// the cast began, so a target that moves during `attackCast` is not aimed at again.
void AIfriendC::releaseAttack() {
    if (!attackPrefab) return;
    SceneLoader* loader = engine().service<SceneLoader>();
    if (!loader) {
        engine().log().warning("AIfriendC on " + gameObject().name() + ": no scene loader, attack \"" +
                               attackPrefab.name + "\" skipped");
        return;
    }
    const Transform& at = attackPoint ? attackPoint->transform() : transform();
    GameObject* shot = loader->instantiate(attackPrefab, at.position(), at.rotation());
    if (!shot) return;
    if (auto* bullet = shot->getComponent<BulletStatusC>())
        bullet->Setting(atk, mag, "Player", &gameObject());
}

void AIfriendC::showCastEffect(bool shown) {
    if (castEffect) castEffect->setActive(shown);
}

StatusC* AIfriendC::status() const {
    return gameObject().getComponent<StatusC>();
}

LegacyAnimation* AIfriendC::legacy() const {
    return mainModel ? mainModel->getComponent<LegacyAnimation>() : nullptr;
}

}  // namespace pb::game
