/*
 * Pairs a start and an end through one number: PlayEmote stores the index in EmoteNo, and EndEmote
 * and ControlEffect find the same entry by it. Each thing PlayEmote switches has its counterpart
 * in EndEmote, so a change to one needs the matching change in the other.
 */
#include "game/quests/player_emotes.h"

#include "game/combat/player/character_motor_c.h"
#include "game/quests/quest_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/show_hide.h"
#include "platform/core/type_builder.h"
#include "platform/ui/button.h"

namespace pb::game {

void PlayerEmotes::Start() {
    if (!Anim) Anim = gameObject().getComponentInChildren<Animator>(true);
}

// Gives null for an index outside the list. The pointer goes into the vector and holds only until
// `emotes` is resized.
Emotes* PlayerEmotes::emote(int index) {
    if (index < 0 || static_cast<size_t>(index) >= emotes.size()) return nullptr;
    return &emotes[static_cast<size_t>(index)];
}

void PlayerEmotes::setControl(bool on) {
    if (auto* motor = gameObject().getComponent<CharacterMotorC>()) motor->canControl = on;
}

void PlayerEmotes::PlayEmote(int val) {
    Emotes* e = emote(val);
    // Tested before anything is switched off: without an animation no end event would come, and
    // the player would stay out of play.
    if (!e || e->Anim.empty()) return;
    QuestManager* qm = QuestManager::ins;
    if (qm) {
        qm->TagPlayer(false);
        hide(qm->GameBtns);
        hide(qm->mapPnl);
    }
    setControl(false);
    if (Anim) Anim->play(e->Anim);
    if (e->EmoteBtn) e->EmoteBtn->interactable = false;
    show(e->AnimEffect);
    EmoteNo = val;
    if (e->useCam && qm) {
        hide(qm->MainCam);
        show(qm->OtherCam);
    }
}

void PlayerEmotes::EndEmote() {
    QuestManager* qm = QuestManager::ins;
    if (qm) {
        qm->TagPlayer(true);
        show(qm->GameBtns);
        show(qm->mapPnl);
    }
    // Buttons, map and control come back before the entry is looked up, so an EmoteNo outside the
    // list cannot keep the dog frozen.
    setControl(true);
    Emotes* e = emote(EmoteNo);
    if (!e) return;
    if (e->EmoteBtn) e->EmoteBtn->interactable = true;
    hide(e->AnimEffect);
    // The test matches the one in PlayEmote, so cameras are switched back only for emotes that use
    // the second one.
    if (e->useCam && qm) {
        show(qm->MainCam);
        hide(qm->OtherCam);
    }
}

void PlayerEmotes::ControlEffect(int val) {
    Emotes* e = emote(EmoteNo);
    if (!e || !e->AnimEffect) return;
    // Any value other than 0 or 1 changes nothing.
    if (val == 0) show(e->AnimEffect);
    if (val == 1) hide(e->AnimEffect);
}

static const bool emotesRegistered = registerStruct<Emotes>([](StructBuilder<Emotes>& s) {
    s.field("Anim", &Emotes::Anim)
        .field("AnimEffect", &Emotes::AnimEffect)
        .field("EmoteBtn", &Emotes::EmoteBtn)
        .field("useCam", &Emotes::useCam);
});

static const bool registered =
    registerComponent<PlayerEmotes>("PlayerEmotes", [](TypeBuilder<PlayerEmotes>& t) {
        t.field("emotes", &PlayerEmotes::emotes)
            .field("Anim", &PlayerEmotes::Anim)
            .field("EmoteNo", &PlayerEmotes::EmoteNo);
        t.op("PlayEmote", &PlayerEmotes::PlayEmote)
            .op("EndEmote", &PlayerEmotes::EndEmote)
            .op("ControlEffect", &PlayerEmotes::ControlEffect);
    });

}  // namespace pb::game
