/*
 * Plays the lines as a chain: showLine picks the next line and starts WriteDialogue, which types
 * it, holds it and calls showLine again, until the index passes the last line and finish hands
 * over. Each automatic step passes on the time the next line was due, so late frames do not add up
 * over the scene.
 */
#include "game/quests/cut_scene.h"

#include "game/mechanics/active_enemy_after_time.h"
#include "game/quests/quest_manager.h"
#include "game/quests/typewriter.h"
#include "platform/core/engine.h"
#include "platform/core/show_hide.h"
#include "platform/core/type_builder.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace pb::game {

void CutScene::Start() {
    QM = QuestManager::ins;
    if (QM) Player = QM->Player;
    // Without a player or a position the move is skipped, but the player is still shown.
    if (Player && PlayerPosition) {
        Player->transform().setPositionAndRotation(PlayerPosition->transform().position(),
                                                   PlayerPosition->transform().rotation());
        engine().log().info("Transformed...!");
    }
    show(Player);
    NextDialogue();
}

void CutScene::NextDialogue() {
    // A press starts the line from the present moment, not from the time the line before it would
    // have ended.
    showLine(engine().time().time);
}

void CutScene::showLine(double startTime) {
    lineStart_ = startTime;
    if (DialoguesPnl && !DialoguesPnl->activeSelf()) show(DialoguesPnl);
    stopAllSequences();
    ++C_Dialogue;
    if (C_Dialogue < 0 || static_cast<size_t>(C_Dialogue) >= Dialogues.size()) {
        finish();
        return;
    }
    const CS_Dialogues& line = Dialogues[static_cast<size_t>(C_Dialogue)];
    if (IconImage) IconImage->sprite = line.icon;
    if (line.switchCam) {
        // The old camera is hidden before tempCam is overwritten, since Close later hides only the
        // one held there.
        hide(tempCam);
        tempCam = line.newCam;
        show(tempCam);
    }
    startSequence(WriteDialogue());
}

Sequence CutScene::WriteDialogue() {
    const int index = C_Dialogue;
    if (index < 0 || static_cast<size_t>(index) >= Dialogues.size()) co_return;
    // Times run from when the line was due, not from the frame that noticed it, so a cut scene
    // lasts as long at any frame step.
    Typewriter typing(Dialogues[static_cast<size_t>(index)].Diaglogue, lineStart_);
    if (DiaglogueFieldl) DiaglogueFieldl->text.clear();
    while (!typing.done()) {
        // Waits for an absolute due time, so a frame 0.03 s late makes the next wait 0.03 s
        // shorter.
        co_await wait(typing.nextDue() - engine().time().time);
        if (!typing.advance(engine().time().time)) continue;
        if (DiaglogueFieldl) DiaglogueFieldl->text = typing.shown();
        engine().log().event("dialogue: " + typing.shown());
    }
    // A line due at 10 s that takes 3 s to type ends at 15.5 s, and the next one counts from 15.5
    // even if this frame comes at 15.52.
    const double next = lineStart_ + typing.duration() + kLineHold;
    co_await wait(next - engine().time().time);
    // This stops the sequence; nothing may follow it here.
    showLine(next);
}

void CutScene::Close() {
    // Stopped first, so no typing goes on or opens another line after the panel is hidden.
    stopAllSequences();
    hide(DialoguesPnl);
    hide(Player);
    hide(tempCam);
    if (auto* enemies = gameObject().getComponent<ActiveEnemyAfterTime>()) enemies->DeactivateAll();
}

void CutScene::finish() {
    Close();
    // Copied before the object is hidden, so the handover does not depend on this component's
    // member afterwards.
    Ref<QuestManager> qm = QM;
    // Hiding the object ends this component's part; the quest manager goes on from here.
    gameObject().setActive(false);
    if (qm) qm->ContinueAfterCutScene();
}

// Dialogues is a list of this struct, so its fields are registered as well as the component's.
static const bool linesRegistered = registerStruct<CS_Dialogues>([](StructBuilder<CS_Dialogues>& s) {
    s.field("icon", &CS_Dialogues::icon)
        .field("Diaglogue", &CS_Dialogues::Diaglogue)
        .field("switchCam", &CS_Dialogues::switchCam)
        .field("newCam", &CS_Dialogues::newCam);
});

static const bool registered = registerComponent<CutScene>("CutScene", [](TypeBuilder<CutScene>& t) {
    t.field("IconImage", &CutScene::IconImage)
        .field("DialoguesPnl", &CutScene::DialoguesPnl)
        .field("PlayerPosition", &CutScene::PlayerPosition)
        .field("DiaglogueFieldl", &CutScene::DiaglogueFieldl)
        .field("Dialogues", &CutScene::Dialogues)
        .field("CutScene_ID", &CutScene::CutScene_ID);
    t.op("NextDialogue", &CutScene::NextDialogue);
});

}  // namespace pb::game
