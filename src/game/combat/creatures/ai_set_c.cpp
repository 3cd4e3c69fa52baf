/*
 * Drives an animal from a per-frame Update and three timed sequences, Attack, UseSkill and
 * KnockBack, which share a few flags. Update looks for a target or checks for flight, then lets
 * stateStep chase and start attacks, unless `flinch` or `freeze` holds it back. An attack or a
 * skill keeps `freeze` set until it ends, so the two exclude each other and the chase. Flinch
 * breaks in by setting cancelAttack, which both read once their cast wait is over.
 */
#include "game/combat/creatures/ai_set_c.h"

#include <cmath>
#include <limits>

#include "game/combat/bullet_status_c.h"
#include "game/combat/clip_player.h"
#include "game/combat/creatures/patrolling_ai_c.h"
#include "game/combat/global_condition_c.h"
#include "game/combat/status_c.h"
#include "platform/animation/animator.h"
#include "platform/animation/legacy_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene_loader.h"

namespace pb::game {

static const bool registered = registerComponent<AIsetC>("AIsetC", [](TypeBuilder<AIsetC>& t) {
    t.field("Agressive", &AIsetC::Agressive)
        .field("mainModel", &AIsetC::mainModel)
        .field("followTarget", &AIsetC::followTarget)
        .field("approachDistance", &AIsetC::approachDistance)
        .field("detectRange", &AIsetC::detectRange)
        .field("lostSight", &AIsetC::lostSight)
        .field("speed", &AIsetC::speed)
        .field("FleeAwayDistance", &AIsetC::FleeAwayDistance)
        .field("useMecanim", &AIsetC::useMecanim)
        .field("animator", &AIsetC::animator)
        .field("movingAnimation", &AIsetC::movingAnimation)
        .field("walkAnimation", &AIsetC::walkAnimation)
        .field("idleAnimation", &AIsetC::idleAnimation)
        .field("hurtAnimation", &AIsetC::hurtAnimation)
        .field("attackAnimation", &AIsetC::attackAnimation)
        .field("stability", &AIsetC::stability)
        .field("bulletPrefab", &AIsetC::bulletPrefab)
        .field("attackPoint", &AIsetC::attackPoint)
        .field("CastEffect", &AIsetC::CastEffect)
        .field("attackCast", &AIsetC::attackCast)
        .field("attackDelay", &AIsetC::attackDelay)
        .field("attackVoice", &AIsetC::attackVoice)
        .field("hurtVoice", &AIsetC::hurtVoice)
        .field("aimAtTarget", &AIsetC::aimAtTarget)
        .field("aimUpward", &AIsetC::aimUpward)
        .field("HealthCanvas", &AIsetC::HealthCanvas)
        .field("followState", &AIsetC::followState)
        .op("Flinch", &AIsetC::Flinch);
});

namespace {

// v is taken by value, so the caller's vector keeps its height.
Vec3 flat(Vec3 v, float y) {
    v.y = y;
    return v;
}

}  // namespace

StatusC* AIsetC::status() const {
    return gameObject().getComponent<StatusC>();
}

PatrollingAiC* AIsetC::patrol() const {
    return gameObject().getComponent<PatrollingAiC>();
}

LegacyAnimation* AIsetC::legacy() const {
    if (mainModel)
        if (auto* l = mainModel->getComponent<LegacyAnimation>()) return l;
    return gameObject().getComponent<LegacyAnimation>();
}

void AIsetC::Start() {
    GameObject& go = gameObject();
    go.setTag("Enemy");
    if (auto* canvas = go.getComponentInChildren<Canvas>(true)) {
        HealthCanvas = canvas;
        showHealth(false);
    }
    // These fallbacks come before the lines below, which hand mainModel to the StatusC and
    // dereference it to find the animator.
    if (!attackPoint) attackPoint = &go;
    if (!mainModel) mainModel = &go;
    if (StatusC* stat = status()) {
        stat->useMecanim = useMecanim;
        stat->mainModel = mainModel;
        // Copied once: release gives these copies to the attack objects, so a later change in the
        // StatusC does not reach them by itself.
        atk = stat->atk;
        matk = stat->matk;
    }
    followState = AIState::Idle;
    if (!useMecanim) {
        if (LegacyAnimation* l = legacy()) {
            if (!idleAnimation.empty()) l->play(idleAnimation);
            if (!hurtAnimation.empty()) l->setLayer(hurtAnimation, kHurtLayer);
        }
    } else if (!animator) {
        animator = mainModel->getComponentInChildren<Animator>(true);
    }
    // Remembers whether the patrol was already on, so that fleeCheck switches off only a patrol
    // that was off at the start.
    PatrollingAiC* p = patrol();
    isPatrolling = p && p->enabled();
}

// A sequence stopped at a wait never reaches the lines that clear its flags. With freeze left
// true, Update would never get to stateStep again, and Attack and UseSkill would both refuse to
// start.
void AIsetC::OnDisable() {
    stopAllSequences();
    freeze = false;
    attacking = false;
    castSkill = false;
    flinch = false;
    cancelAttack = false;
    knock = {};
}

void AIsetC::Update() {
    StatusC* stat = status();
    if (!stat || stat->dead) return;

    if (!Agressive) {
        // Overwrites the field itself, so an animal made aggressive later needs detectRange set
        // again.
        detectRange = 0;
        fleeCheck();
    } else {
        searchTarget(*stat);
    }
    // Has to come before the return below: after it, the animator would never be told that flinch
    // is true.
    if (useMecanim && animator) animator->setBool("hurt", flinch);

    // A knock of length 1 moves the animal 6 × 0.02 = 0.12 in a 0.02 s frame, about 1.2 over the
    // whole 0.2 s flinch.
    if (flinch) {
        if (auto* controller = gameObject().getComponent<CharacterController>();
            controller && knock.sqrLength() > 0)
            controller->Move(knock * (kKnockSpeed * engine().time().deltaTime));
        return;
    }
    if (freeze || stat->freeze) return;
    if (GlobalConditionC::freezeAll) {
        // The chase is dropped, not paused: after the global freeze the animal decides afresh from
        // Idle.
        followState = AIState::Idle;
        idleAnim();
        return;
    }
    stateStep(*stat);
}

// One step of the chase, on the flat distance from targetDistance. With the defaults a moving
// animal attacks at 2 or nearer, gives up at 100 or farther and keeps coming in between. The
// attack test is first, so it wins if the two ranges overlap.
void AIsetC::stateStep(StatusC& stat) {
    GameObject* target = followTarget.get();
    if (!target) {
        if (followState == AIState::Moving || followState == AIState::Pausing) {
            followState = AIState::Idle;
            idleAnim();
        }
        return;
    }
    distance = targetDistance();
    switch (followState) {
        case AIState::Moving:
            runAnim();
            if (distance <= approachDistance) {
                followState = AIState::Pausing;
                startSequence(Attack());
            } else if (distance >= lostSight) {
                giveUp(stat);
            } else {
                // Moves along the present facing and turns afterwards, so a step uses the
                // direction set before this frame's turn.
                if (auto* controller = gameObject().getComponent<CharacterController>())
                    controller->Move(transform().forward() * (speed * engine().time().deltaTime));
                faceTarget();
            }
            break;
        // A running attack holds freeze, which keeps Update from getting here. Otherwise the chase
        // resumes as soon as the target is beyond approachDistance.
        case AIState::Pausing:
            idleAnim();
            faceTarget();
            if (distance > approachDistance) followState = AIState::Moving;
            break;
        case AIState::Idle: {
            idleAnim();
            const float climb = std::abs(target->transform().position().y - transform().position().y);
            if (stat.health > 0 || (distance < detectRange && climb <= kClimbLimit)) {
                followState = AIState::Moving;
                showHealth(true);
            } else if (climb > kClimbLimit && distance > detectRange) {
                showHealth(false);
            }
            break;
        }
        case AIState::Patrol:
            break;
    }
}

// Full health also narrows the search again, since searchTarget widens it only for a wounded
// animal. followTarget is kept.
void AIsetC::giveUp(StatusC& stat) {
    stat.health = stat.maxHealth;
    followState = AIState::Idle;
    showHealth(false);
    idleAnim();
}

// The sphere is tested against colliders, but the nearest is chosen by object position, so a large
// ally touched at its edge can lose to a smaller one. With nobody in the sphere the old target
// stays: leaving the search radius does not end a chase.
void AIsetC::searchTarget(const StatusC& stat) {
    PhysicsWorld* physics = engine().service<PhysicsWorld>();
    if (!physics) return;
    // With the defaults a healthy animal searches within 15, a wounded one within 15 + 100 + 3 =
    // 118.
    float radius = detectRange;
    // A wounded animal hunts its attacker from much farther away.
    if (stat.health < stat.maxHealth) radius += lostSight + kWoundedSearch;
    const Vec3 at = transform().position();
    GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    // Only the dog and its allies can be targets, and they are few: each of their colliders is
    // tested against the sphere rather than everything under it.
    for (const char* tag : {"Player", "Ally"}) {
        for (GameObject* o : engine().findGameObjectsWithTag(tag)) {
            bool touches = false;
            for (const auto& comp : o->components()) {
                auto* c = componentAs<Collider>(comp.get());
                if (c && !c->destroyRequested() && physics->overlapsSphere(*c, at, radius)) {
                    touches = true;
                    break;
                }
            }
            if (!touches) continue;
            const float d = pb::distance(at, o->transform().position());
            if (d < best) {
                best = d;
                nearest = o;
            }
        }
    }
    if (nearest) followTarget = nearest;
}

// Two limits keep the flight from flickering at the border. With the defaults it starts below 20
// and ends above 25, so at 23 whatever was going on continues. Without a player nothing changes.
void AIsetC::fleeCheck() {
    GameObject* player = engine().findWithTag("Player");
    gos = player;
    if (!player) return;
    distance1 = pb::distance(transform().position(), player->transform().position());
    PatrollingAiC* p = patrol();
    if (distance1 < FleeAwayDistance) {
        if (p) {
            if (!isPatrolling && !p->enabled()) p->setEnabled(true);
            p->Run = true;
        }
        showHealth(true);
    }
    if (distance1 > FleeAwayDistance + kCalmMargin) {
        if (p) {
            p->Run = false;
            if (!isPatrolling) p->setEnabled(false);
        }
        showHealth(false);
    }
}

void AIsetC::showHealth(bool shown) {
    if (!HealthCanvas) return;
    HealthCanvas->setEnabled(shown);
    if (auto* audio = HealthCanvas->gameObject().getComponent<AudioSource>()) audio->setEnabled(shown);
}

ClipPlayer AIsetC::clips() const {
    return {useMecanim, animator.get(), useMecanim ? nullptr : legacy()};
}

void AIsetC::idleAnim() {
    clips().fadeTo({{"run", false}}, idleAnimation, kCrossFade);
}

void AIsetC::runAnim() {
    clips().fadeTo({{"run", true}}, movingAnimation, kCrossFade);
}

void AIsetC::playClip(const std::string& clip) {
    clips().playFromStart(clip);
}

// The target is taken at the animal's own height, so the animal turns without tilting.
void AIsetC::faceTarget() {
    if (!followTarget) return;
    transform().lookAt(flat(followTarget->transform().position(), transform().position().y));
}

void AIsetC::voice(const std::string& clip) {
    if (clip.empty()) return;
    AudioSource* audio = gameObject().getComponent<AudioSource>();
    if (!audio && mainModel) audio = mainModel->getComponent<AudioSource>();
    if (audio) audio->PlayOneShot(clip);
}

// Height is ignored: from (0,0,0) to a target at (3,10,4) the result is 5. No target gives 0,
// which would read as within reach, so the callers test followTarget first.
float AIsetC::targetDistance() const {
    if (!followTarget) return 0;
    const Vec3 at = transform().position();
    return pb::distance(at, flat(followTarget->transform().position(), at.y));
}

// Uses the attack point's rotation as it is now, so any aiming has to be done before. An empty
// template, no loader or a failed spawn ends it early, and the calling sequence still goes through
// its remaining waits.
void AIsetC::release(const TemplateRef& t) {
    if (!t) return;
    SceneLoader* loader = engine().service<SceneLoader>();
    if (!loader) {
        engine().log().warning("AIsetC: no scene loader, attack \"" + t.name + "\" skipped");
        return;
    }
    const Transform& from = attackPoint ? attackPoint->transform() : transform();
    GameObject* made = loader->spawn(t, {from.position(), from.rotation()});
    if (!made) return;
    for (BulletStatusC* b : made->getComponentsInChildren<BulletStatusC>(true))
        b->Setting(atk, matk, "Enemy", &gameObject());
}

// Repeats until the target is gone or out of reach, or a check at the top refuses. No wait lies
// between clearing freeze and taking it again, so Update cannot move the animal between two
// rounds. With the defaults a round takes 0.3 + 0.5 = 0.8 s, or 1.3 s with a CastEffect.
Sequence AIsetC::Attack() {
    for (;;) {
        cancelAttack = false;
        StatusC* stat = status();
        if (flinch || !stat || stat->freeze || freeze || attacking) co_return;
        freeze = true;
        attacking = true;

        if (!attackAnimation.empty()) {
            // The upper bound is excluded: the last clip is only ever played when it is the only one.
            const int k = engine().random().range(0, static_cast<int>(attackAnimation.size()) - 1);
            playClip(attackAnimation[static_cast<size_t>(k)]);
        }
        // A height difference above 0.3 raises the aim: with the point at 1 and the target at 0,
        // it aims at 0.8. This is done once, before the cast wait, so movement during the cast is
        // not followed.
        if (aimAtTarget && followTarget && attackPoint) {
            Vec3 aim = followTarget->transform().position();
            if (std::abs(aim.y - attackPoint->transform().position().y) > kAimThreshold) aim.y += aimUpward;
            attackPoint->transform().lookAt(aim);
        }

        co_await wait(attackCast);
        // A hit during the cast has set cancelAttack. The flags are given back here, or the animal
        // would stay frozen. A hit after this test comes too late to stop the release.
        if (cancelAttack) {
            freeze = false;
            attacking = false;
            co_return;
        }
        if (!flinch) voice(attackVoice);
        release(bulletPrefab);
        if (CastEffect) {
            CastEffect->setActive(true);
            co_await wait(kCastEffectTime);
            if (CastEffect) CastEffect->setActive(false);
        }
        co_await wait(attackDelay);
        freeze = false;
        attacking = false;

        if (!followTarget || GlobalConditionC::freezeAll) {
            followState = AIState::Idle;
            co_return;
        }
        if (targetDistance() > approachDistance) {
            followState = AIState::Moving;
            runAnim();
            co_return;
        }
        faceTarget();
    }
}

void AIsetC::ActivateSkill(TemplateRef skill, float castTime, float delay, std::string animation,
                           float minDistance, float maxDistance) {
    startSequence(
        UseSkill(std::move(skill), castTime, delay, std::move(animation), minDistance, maxDistance));
}

// Like one round of Attack, but limited to a distance window, both ends included, and also barred
// by silence, which Attack does not test. The parameters are values because the sequence outlives
// the call, and references could dangle after the first wait.
Sequence AIsetC::UseSkill(TemplateRef skill, float castTime, float delay, std::string animation,
                          float minDistance, float maxDistance) {
    cancelAttack = false;
    StatusC* stat = status();
    if (flinch || !followTarget || !stat) co_return;
    const float d = targetDistance();
    if (d > maxDistance || d < minDistance) co_return;
    // A skill refused here is dropped, not queued; the caller has to try again.
    if (stat->silence || stat->freeze || freeze || castSkill) co_return;
    freeze = true;
    castSkill = true;
    playClip(animation);
    co_await wait(castTime);
    if (cancelAttack) {
        freeze = false;
        castSkill = false;
        co_return;
    }
    release(skill);
    co_await wait(delay);
    freeze = false;
    castSkill = false;
}

// Breaks off a cast in progress, starts the push and puts the animal into the chase. Moving is set
// even without a target, in which case stateStep turns it back to Idle.
void AIsetC::Flinch(Vec3 dir) {
    // A disabled animal (dead, asleep, in a cut scene) does not react.
    if (stability || !isActiveAndEnabled()) return;
    StatusC* stat = status();
    if (!hurtVoice.empty() && stat && stat->health >= 1) voice(hurtVoice);
    cancelAttack = true;
    // Pushed along the ground only: nothing pulls the animal back down.
    knock = flat(dir, 0);
    faceTarget();
    startSequence(KnockBack());
    if (!useMecanim) {
        if (LegacyAnimation* l = legacy()) {
            if (!hurtAnimation.empty()) {
                l->stop(hurtAnimation);
                l->play(hurtAnimation);
            }
            if (!movingAnimation.empty()) l->crossFade(movingAnimation, kCrossFade);
        }
    }
    followState = AIState::Moving;
}

// Holds flinch for 0.2 s, then waits another 1.5 s before a stopped flight may resume, 1.7 s in
// all. The patrol's moveDuration is kept in a local meanwhile, and the 0 written in its place
// marks it as unchanged since.
Sequence AIsetC::KnockBack() {
    flinch = true;
    bool stoppedFlee = false;
    float fleeDuration = 0;
    if (PatrollingAiC* p = patrol(); p && p->Run) {
        p->Run = false;
        fleeDuration = p->moveDuration;
        p->idleDuration = kFleeHitIdle;
        p->moveDuration = 0;
        stoppedFlee = true;
    }
    co_await wait(kFlinchTime);
    flinch = false;
    co_await wait(kRecoverTime);
    // Only a flee this hit stopped is taken up again, and only if nothing re-planned the patrol.
    if (PatrollingAiC* p = patrol(); p && stoppedFlee && p->moveDuration == 0) {
        p->Run = true;
        p->moveDuration = fleeDuration;
        p->idleDuration = 0;
    }
}

}  // namespace pb::game
