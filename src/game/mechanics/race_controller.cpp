/*
 * Sends a race opponent along its path and turns its arrival into a lost race. Start and
 * StartRacing both go through listen, which puts one end listener on the mover; that listener
 * calls EndRace, which returns to idle and reports to the quest manager. useAnimator decides which
 * of the two animation components each step drives, and a missing one is skipped.
 */
#include "game/mechanics/race_controller.h"

#include "game/quests/quest_manager.h"
#include "platform/animation/animator.h"
#include "platform/animation/legacy_animation.h"
#include "platform/core/type_builder.h"
#include "platform/navigation/path_mover.h"

namespace pb::game {

static const bool registered =
    registerComponent<RaceController>("RaceController", [](TypeBuilder<RaceController>& t) {
        t.field("useAnimator", &RaceController::useAnimator)
            .field("UseFlying", &RaceController::UseFlying)
            .field("runAnim", &RaceController::runAnim)
            .field("idleAnim", &RaceController::idleAnim)
            .field("anim", &RaceController::anim)
            .field("anim2", &RaceController::anim2);
        t.op("StartRacing", &RaceController::StartRacing)
            .op("EndRace", &RaceController::EndRace)
            .op("PlaySound", &RaceController::PlaySound);
    });

void RaceController::Start() {
    listen();
    if (useAnimator) {
        if (!anim)
            if (auto* own = gameObject().getComponent<Animator>()) anim = own;
    } else if (!anim2) {
        if (auto* own = gameObject().getComponent<LegacyAnimation>()) {
            anim2 = own;
            // Idle starts here only for a component found on this object; an anim2 that was
            // already assigned is left as it is.
            if (!idleAnim.empty()) own->play(idleAnim);
        }
    }
}

void RaceController::OnDestroy() {
    // The listener captures this, so a mover that outlives the controller must not keep it.
    if (mover_ && listener_) mover_->removeEndListener(listener_);
}

void RaceController::StartRacing() {
    if (useAnimator) {
        if (anim) {
            anim->setBool("fly", UseFlying);
            anim->setBool("run", !UseFlying);
        }
    } else if (anim2 && !runAnim.empty()) {
        anim2->crossFade(runAnim, kRunFade);
    }
    // Catches a mover that was absent at Start, and comes before startMove so that the end of the
    // path is heard.
    listen();
    if (mover_) mover_->startMove();
}

void RaceController::EndRace() {
    if (useAnimator) {
        if (anim) {
            anim->setBool("fly", false);
            anim->setBool("run", false);
        }
    } else if (anim2 && !idleAnim.empty()) {
        anim2->crossFade(idleAnim, kIdleFade);
    }
    QuestManager* qm = QuestManager::ins;
    if (qm && !qm->isCompleted) qm->RaceLost();
}

void RaceController::listen() {
    // A non-zero listener_ means already registered; a second listener would run EndRace twice per
    // finish.
    if (listener_) return;
    auto* mover = gameObject().getComponent<PathMover>();
    if (!mover) return;
    mover_ = mover;
    listener_ = mover->addEndListener([this](PathMover&) { EndRace(); });
}

}  // namespace pb::game
