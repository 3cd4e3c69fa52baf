/*
 * Moves a companion after its master by switching between two main states: FollowMaster steps each
 * frame until masterDistance is reached, and Idle waits until the master is far enough off again.
 * Start finds the model, master, controller and animation source once, and Update works with those
 * stored references. Update changes the clip only when it changes the state, through showMoving.
 */
#include "game/combat/creatures/follow_player.h"

#include "game/combat/clip_player.h"
#include "game/combat/global_condition_c.h"
#include "game/quests/game_play.h"
#include "platform/animation/animator.h"
#include "platform/animation/legacy_animation.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/physics/character_controller.h"

namespace pb::game {

static const bool registered =
    registerComponent<FollowPlayer>("FollowPlayer", [](TypeBuilder<FollowPlayer>& t) {
        t.field("master", &FollowPlayer::master)
            .field("mainModel", &FollowPlayer::mainModel)
            .field("useMecanim", &FollowPlayer::useMecanim)
            .field("isMate", &FollowPlayer::isMate)
            .field("isHerdable", &FollowPlayer::isHerdable)
            .field("animator", &FollowPlayer::animator)
            .field("detectRange", &FollowPlayer::detectRange)
            .field("startFollowDistance", &FollowPlayer::startFollowDistance)
            .field("masterDistance", &FollowPlayer::masterDistance)
            .field("RunSpeed", &FollowPlayer::RunSpeed)
            .field("WalkSpeed", &FollowPlayer::WalkSpeed)
            .field("movingAnimation", &FollowPlayer::movingAnimation)
            .field("idleAnimation", &FollowPlayer::idleAnimation)
            .field("hurtAnimation", &FollowPlayer::hurtAnimation)
            .field("freeze", &FollowPlayer::freeze)
            .field("hurtVoice", &FollowPlayer::hurtVoice);
    });

void FollowPlayer::Start() {
    gameObject().setTag("Friend");
    if (auto* cc = gameObject().getComponent<CharacterController>()) controller_ = cc;
    if (!mainModel) mainModel = &gameObject();
    // Only a follower without a master is moved onto one; a follower given its master beforehand
    // starts where it stands. If none is found here, Update does nothing until master is set.
    if (!master && GamePlay::ins && GamePlay::ins->Master) {
        master = GamePlay::ins->Master;
        transform().setPosition(master->transform().position());
    }
    if (isHerdable) masterDistance = engine().random().range(masterDistance, masterDistance + 4);
    followState_ = AIStatef::Idle;
    if (useMecanim) {
        if (!animator)
            if (auto* a = mainModel->getComponent<Animator>()) animator = a;
        if (animator) animator->setBool("run", false);
    } else if (auto* legacy = mainModel->getComponent<LegacyAnimation>()) {
        legacy_ = legacy;
        if (!idleAnimation.empty()) legacy->play(idleAnimation);
        if (!hurtAnimation.empty()) legacy->setLayer(hurtAnimation, kHurtLayer);
    }
    speed_ = WalkSpeed;
}

void FollowPlayer::Update() {
    if (!master || freeze || GlobalConditionC::freezeAll) return;
    const Vec3 goal = master->transform().position();
    const Vec3 here = transform().position();
    const float m = distance(goal, here);
    if (followState_ == AIStatef::FollowMaster) {
        // Runs when the master is half of detectRange away or more, 25 with the default of 50, and
        // walks below that.
        speed_ = m >= detectRange * 0.5f ? RunSpeed : WalkSpeed;
        if (m > masterDistance) {
            const Vec3 step = transform().forward() * (speed_ * engine().time().deltaTime);
            if (controller_)
                controller_->Move(step);
            else
                transform().translate(step);
            // The goal keeps its own height, so the follower also pitches towards it and its next
            // step climbs or sinks accordingly.
            transform().lookAt(goal);
        } else {
            followState_ = AIStatef::Idle;
            showMoving(false);
        }
        return;
    }
    // With startFollowDistance 2 and a herdable masterDistance of 4, a master at 3 leaves it idle
    // and one at 4.5 sets it off.
    bool start = m >= startFollowDistance && m > masterDistance;
    // A paused follower also starts when the master is within detectRange, measured without
    // height.
    if (followState_ == AIStatef::Pausing && distance(Vec3{goal.x, here.y, goal.z}, here) <= detectRange)
        start = true;
    if (start) {
        followState_ = AIStatef::FollowMaster;
        showMoving(true);
    }
}

void FollowPlayer::showMoving(bool moving) {
    ClipPlayer(useMecanim, animator.get(), legacy_.get())
        .switchTo({{"run", moving}}, moving ? movingAnimation : idleAnimation);
}

}  // namespace pb::game
