/*
 * Slides a tray in or out at each press and swaps its button's picture once the slide has had time
 * to end. The open flag flips at the press itself, while the picture waits in a sequence whose id
 * is kept so that the next press can cancel it. A second small component asks its animator for one
 * fixed animation at every update.
 */
#include "game/quests/quest_open_close.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/ui/image.h"

namespace pb::game {

void questOpenClose::Awake() {
    if (!anim) anim = gameObject().getComponent<Animator>();
}

void questOpenClose::OpenClose() {
    const bool wasOpen = isOpen;
    isOpen = !isOpen;
    if (anim) anim->play(wasOpen ? "QuestSlide" : "QuestSlideR");
    // A quick second press must not leave the picture of the first slide.
    if (picture_) stopSequence(picture_);
    // Picture 1 belongs to the closed tray and picture 0 to the open one, so questTray needs two
    // entries in that order.
    picture_ = startSequence(setPicture(wasOpen ? 1 : 0));
}

Sequence questOpenClose::setPicture(size_t index) {
    co_await wait(1.5);
    // Cleared once the wait is over, so a later press does not try to stop a sequence that has
    // already run.
    picture_ = 0;
    if (!openCloseBtn || index >= questTray.size()) co_return;
    if (auto* img = openCloseBtn->gameObject().getComponent<Image>()) img->sprite = questTray[index];
}

void playAnimation::Awake() {
    if (!anim) anim = gameObject().getComponent<Animator>();
}

void playAnimation::Update() {
    if (anim) anim->play("Rex|Stand1B1");
}

static const bool trayRegistered =
    registerComponent<questOpenClose>("questOpenClose", [](TypeBuilder<questOpenClose>& t) {
        t.field("anim", &questOpenClose::anim)
            .field("isOpen", &questOpenClose::isOpen)
            .field("questTray", &questOpenClose::questTray)
            .field("openCloseBtn", &questOpenClose::openCloseBtn);
        t.op("OpenClose", &questOpenClose::OpenClose);
    });

static const bool animRegistered = registerComponent<playAnimation>(
    "playAnimation", [](TypeBuilder<playAnimation>& t) { t.field("anim", &playAnimation::anim); });

}  // namespace pb::game
