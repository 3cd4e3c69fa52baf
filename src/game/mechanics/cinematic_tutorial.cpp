/*
 * Plays a list of camera shots, then hands control to the player for a short guide. Start hides
 * the game's panels and plays shot 0; playShot sends the character off, Update notices when it
 * gets there, and the arrival sequence handles the stop and either begins the next leg or ends the
 * shot. NextScene moves to the following shot or into startGuide, after which Update and Herded
 * carry c_state from 1 to 3. The steps share c_val, the current shot, and c_pos, the count of legs
 * begun in it.
 */
#include "game/mechanics/cinematic_tutorial.h"

#include <cmath>

#include "game/combat/player/character_motor_c.h"
#include "game/quests/quest_manager.h"
#include "game/quests/saved_keys.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/show_hide.h"
#include "platform/core/type_builder.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace pb::game {

namespace {
void showLine(const Ref<Text>& text, bool on) {
    if (text) text->gameObject().setActive(on);
}
void setControl(const Ref<GameObject>& player, bool on) {
    if (!player) return;
    if (auto* motor = player->getComponent<CharacterMotorC>()) motor->canControl = on;
}
}  // namespace

// Null when c_val lies outside MoveInfo, as it does once NextScene has stepped past the last shot:
// with 3 shots c_val ends at 3.
const MoverData* CinematicTutorial::shot() const {
    if (c_val < 0 || static_cast<size_t>(c_val) >= MoveInfo.size()) return nullptr;
    return &MoveInfo[static_cast<size_t>(c_val)];
}

void CinematicTutorial::Start() {
    qm_ = QuestManager::ins;
    if (!Player && qm_) Player = qm_->Player;
    PrefStore* p = engine().service<PrefStore>();
    if (p && p->getInt(keys::Guide, 0) == 1) {
        // The goat guide taught the herding already; the quest goes on to its briefing.
        if (qm_) qm_->tutorialPassed();
        return;
    }
    for (auto& b : BtnsToDeactivate) hide(b);
    for (auto& step : Info) {
        hide(step.Obj);
        hide(step.animatedHand);
        showLine(step.Dialogue, false);
    }
    if (qm_) {
        hide(qm_->MainCanvas);
        hide(qm_->mapPnl);
        hide(qm_->MainCam);
    }
    if (Player && PlayerPos)
        Player->transform().setPositionAndRotation(PlayerPos->transform().position(),
                                                   PlayerPos->transform().rotation());
    show(Player);
    // startGuide later reverses this and the control lock; until then a CharacterMotorC on the
    // player has canControl off.
    if (qm_) qm_->TagPlayer(false);
    setControl(Player, false);
    show(CinematicCam);
    engine().log().event("cinematic started");
    playShot(0);
}

void CinematicTutorial::showCam(int index, bool on) {
    const MoverData* s = shot();
    if (!s || index < 0 || static_cast<size_t>(index) >= s->Cams.size()) return;
    showIf(s->Cams[static_cast<size_t>(index)], on);
}

void CinematicTutorial::walk(bool on) {
    if (Anim) Anim->setBool("walk", on);
}

void CinematicTutorial::playShot(int v) {
    if (static_cast<size_t>(c_val) >= MoveInfo.size() || v < 0 || static_cast<size_t>(v) >= MoveInfo.size())
        return;
    // Set before showCam, which looks up its camera through c_val.
    c_val = v;
    const MoverData& s = MoveInfo[static_cast<size_t>(v)];
    if (!s.Character) return;
    if (!s.Character->activeSelf()) s.Character->setActive(true);
    showCam(c_pos, true);
    engine().log().event("cinematic shot " + std::to_string(v + 1));
    if (!s.useMove) {
        // arrival hides camera c_pos - 1, so going from 0 to 1 makes that camera 0, the one just
        // shown.
        ++c_pos;
        startSequence(arrival(kStandingHold));
        return;
    }
    Agent = s.Character->getComponent<NavMeshAgent>();
    Anim = s.Character->getComponentInChildren<Animator>(true);
    walk(true);
    // From here c_pos is one past the point being walked to, hence the c_pos - 1 below; with two
    // points the legs run at c_pos 1 and 2.
    ++c_pos;
    if (!Agent || c_pos > static_cast<int>(s.TargetPosition.size()) ||
        !s.TargetPosition[static_cast<size_t>(c_pos - 1)] ||
        !Agent->setDestination(s.TargetPosition[static_cast<size_t>(c_pos - 1)]->transform().position())) {
        // A walker that cannot set off counts as arrived, so the cinematic never waits on it.
        startSequence(arrival(kPointHold));
        return;
    }
    isMoving = true;
}

void CinematicTutorial::Update() {
    // c_state leaves 1 here, so step 1 is shown once however long the player stays within 5 units
    // of the sheep.
    if (inAction && c_state == 1 && Player && Sheep2 &&
        distance(Player->transform().position(), Sheep2->transform().position()) < kNearSheep) {
        inAction = false;
        c_state = 2;
        showGuideStep(1);
    }
    // Being within stopping distance is not enough: the agent must also have no path left or stand
    // still.
    if (isMoving && Agent && !Agent->pathPending() &&
        Agent->remainingDistance() <= Agent->stoppingDistance() &&
        (!Agent->hasPath() || Agent->velocity().length() == 0.f)) {
        // Cleared so that a leg starts one arrival, not one each frame; arrival sets it again for
        // the next leg.
        isMoving = false;
        startSequence(arrival(kPointHold));
    }
}

// Handles one stop. With two points and t = 1: at the first, c_pos 1 < 2 holds, so camera 0 gives
// way to camera 1 and after 1 s the walker leaves for the second with c_pos 2. There 2 < 2 fails,
// so after 2.5 s camera 1 gives way to EndCam, and 1 s later the line appears.
Sequence CinematicTutorial::arrival(double t) {
    engine().log().info("Pos = " + std::to_string(c_pos));
    // This points into MoveInfo and is used after the waits, so the vector must not be resized
    // while the sequence is suspended.
    const MoverData* s = shot();
    if (!s) co_return;
    if (s->useMove && static_cast<size_t>(c_pos) < s->TargetPosition.size()) {
        if (Agent) Agent->stop();
        walk(false);
        showCam(c_pos, true);
        showCam(c_pos - 1, false);
        co_await wait(t);
        const Ref<GameObject>& point = s->TargetPosition[static_cast<size_t>(c_pos)];
        walk(true);
        ++c_pos;
        if (Agent && point) {
            Agent->resume();
            if (Agent->setDestination(point->transform().position())) {
                isMoving = true;
                co_return;
            }
        }
        // The leg could not start. c_pos has already moved on, so the repeat tries the following
        // point, or ends the shot when none is left.
        startSequence(arrival(kPointHold));
        co_return;
    }
    walk(false);
    if (Agent) Agent->stop();
    isMoving = false;
    co_await wait(kBeforeEndCam);
    showCam(c_pos - 1, false);
    show(s->EndCam);
    co_await wait(t);
    if (s->Dialogue) {
        show(InfoPnl);
        showLine(s->Dialogue, true);
        engine().log().event("cinematic line: " + s->Dialogue->text);
    }
    engine().log().info("Final State");
}

void CinematicTutorial::NextScene() {
    if (inTutorial) return;
    const MoverData* s = shot();
    // Past the last shot there is nothing to close or to play.
    if (!s) return;
    // Must come before c_pos and c_val change: a suspended arrival would otherwise wake with the
    // new shot's numbers and the old shot's pointer.
    stopAllSequences();
    if (shown(InfoPnl)) {
        showLine(s->Dialogue, false);
        hide(InfoPnl);
    }
    hide(s->EndCam);
    const bool guide = s->Guide;
    c_pos = 0;
    ++c_val;
    if (guide) {
        startGuide();
        return;
    }
    playShot(c_val);
}

void CinematicTutorial::startGuide() {
    inTutorial = true;
    show(MainCam);
    hide(CinematicCam);
    if (qm_) qm_->TagPlayer(true);
    setControl(Player, true);
    if (qm_) {
        show(qm_->MainCanvas);
        show(qm_->GameBtns);
        show(qm_->mapPnl);
        // The dog is in play from here, so its pause button works as it does once a quest starts.
        if (qm_->pauseBtn) qm_->pauseBtn->interactable = true;
    }
    show(ForQuest);
    hide(Sheep1);
    show(Sheep2);
    if (qm_) {
        show(qm_->TargetPnl);
        qm_->CheckQuestProgress();
    }
    engine().log().event("guided herding started");
    // c_Tut is 0 unless set from outside, and step 0 is what arms the distance check in Update.
    showGuideStep(c_Tut);
}

void CinematicTutorial::showGuideStep(int v) {
    if (v < 0 || static_cast<size_t>(v) >= Info.size()) return;
    if (v == 0) {
        c_state = 1;
        inAction = true;
        show(InfoPnl);
    } else {
        const TutorialData& previous = Info[static_cast<size_t>(v - 1)];
        hide(previous.animatedHand);
        showLine(previous.Dialogue, false);
    }
    const TutorialData& step = Info[static_cast<size_t>(v)];
    show(InfoPnl);
    show(step.Obj);
    show(step.animatedHand);
    showLine(step.Dialogue, true);
    engine().log().event("guide step " + std::to_string(v + 1));
}

void CinematicTutorial::Herded() {
    // A repeated delivery returns here, so the preference is written and the event logged once.
    // State 3 also keeps Update from showing step 1 afterwards.
    if (c_state == 3) return;
    c_state = 3;
    if (auto* p = engine().service<PrefStore>()) p->setInt(keys::Tutorial, 1);
    hide(InfoPnl);
    if (Info.size() > 1) {
        hide(Info[1].animatedHand);
        showLine(Info[1].Dialogue, false);
    }
    engine().log().info("Tutorial Completed");
    engine().log().event("tutorial done");
}

// Static initialisers in one source run from top to bottom, so both structs are registered before
// the component whose MoveInfo and Info lists hold them.
static const bool shotsRegistered = registerStruct<MoverData>([](StructBuilder<MoverData>& s) {
    s.field("Character", &MoverData::Character)
        .field("useMove", &MoverData::useMove)
        .field("Guide", &MoverData::Guide)
        .field("TargetPosition", &MoverData::TargetPosition)
        .field("Cams", &MoverData::Cams)
        .field("EndCam", &MoverData::EndCam)
        .field("Dialogue", &MoverData::Dialogue);
});

static const bool stepsRegistered = registerStruct<TutorialData>([](StructBuilder<TutorialData>& s) {
    s.field("Obj", &TutorialData::Obj)
        .field("animatedHand", &TutorialData::animatedHand)
        .field("Dialogue", &TutorialData::Dialogue);
});

static const bool registered =
    registerComponent<CinematicTutorial>("CinematicTutorial", [](TypeBuilder<CinematicTutorial>& t) {
        t.field("Player", &CinematicTutorial::Player)
            .field("PlayerPos", &CinematicTutorial::PlayerPos)
            .field("ForQuest", &CinematicTutorial::ForQuest)
            .field("InfoPnl", &CinematicTutorial::InfoPnl)
            .field("Sheep1", &CinematicTutorial::Sheep1)
            .field("Sheep2", &CinematicTutorial::Sheep2)
            .field("MoveInfo", &CinematicTutorial::MoveInfo)
            .field("Info", &CinematicTutorial::Info)
            .field("BtnsToDeactivate", &CinematicTutorial::BtnsToDeactivate)
            .field("MainCam", &CinematicTutorial::MainCam)
            .field("CinematicCam", &CinematicTutorial::CinematicCam);
        t.op("NextScene", &CinematicTutorial::NextScene).op("Herded", &CinematicTutorial::Herded);
    });

}  // namespace pb::game
