/*
 * Walks the player through a list of steps, showing one step's hand and text while taking down
 * those of the step before. Start prepares the scene and opens step 0, and each Next moves the
 * index x on by one. Running past the last step and skipping both end in finish, which stores the
 * result and loads the menu.
 */
#include "game/mechanics/tutorial.h"

#include "game/quests/quest_manager.h"
#include "game/quests/saved_keys.h"
#include "platform/core/engine.h"
#include "platform/core/show_hide.h"
#include "platform/core/type_builder.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace pb::game {

void showText(const Ref<Text>& text, bool on) {
    if (text) text->gameObject().setActive(on);
}

void Tutorial::Start() {
    QuestManager* qm = QuestManager::ins;
    if (qm && qm->pauseBtn) qm->pauseBtn->gameObject().setActive(false);
    // Every step is hidden first, so that a button appears when its own step is reached.
    for (auto& step : ins) {
        hide(step.Obj);
        showText(step.infoText, false);
    }
    if (qm) {
        show(qm->MainCam);
        if (qm->Player && !qm->Quest.empty() && qm->Quest.front().Quest) {
            Transform& at = qm->Quest.front().Quest->transform();
            // The player is moved to the first quest's place before being shown below, so it does
            // not appear at its old position.
            qm->Player->transform().setPosition(at.position());
        }
        show(qm->Player);
    }
    showStep(0);
}

void Tutorial::showStep(int a) {
    // An index outside the list shows nothing, which also covers a tour without steps.
    if (a < 0 || static_cast<size_t>(a) >= ins.size()) return;
    if (a > 0) {
        const BtnsInfo& previous = ins[static_cast<size_t>(a - 1)];
        hide(previous.animatedHand);
        showText(previous.infoText, false);
        hide(InfoPnl);
    }
    const BtnsInfo& step = ins[static_cast<size_t>(a)];
    show(step.Obj);
    show(step.animatedHand);
    showText(step.infoText, true);
    show(InfoPnl);
    show(Nextbtn);
    engine().log().event("tour step " + std::to_string(a + 1) + " of " + std::to_string(ins.size()));
}

void Tutorial::Next() {
    if (done_) return;
    // x is raised before the test. With five steps, the fourth press shows the step at index 4,
    // and the fifth makes x 5 and ends the tour.
    ++x;
    // showStep shows the button again, so it stays hidden only once the tour is over.
    hide(Nextbtn);
    if (static_cast<size_t>(x) < ins.size()) {
        showStep(x);
        return;
    }
    if (!ins.empty()) hide(ins.back().animatedHand);
    gameObject().setActive(false);
    engine().time().timeScale = 1;
    finish();
}

void Tutorial::SkipTutorial() {
    if (done_) return;
    engine().log().event("tour skipped");
    // The tour may be taken from a paused game; the menu must not open frozen.
    engine().time().timeScale = 1;
    finish();
}

void Tutorial::finish() {
    // Set before the scene load is requested, so that another press of next or skip does not
    // store, log and load a second time.
    done_ = true;
    if (auto* p = engine().service<PrefStore>()) p->setInt(keys::Tutorial, 1);
    engine().log().event("tour done");
    if (SceneControl* s = engine().scenes()) s->loadScene("MainMenu");
}

static const bool stepsRegistered = registerStruct<BtnsInfo>([](StructBuilder<BtnsInfo>& s) {
    s.field("Obj", &BtnsInfo::Obj)
        .field("animatedHand", &BtnsInfo::animatedHand)
        .field("infoText", &BtnsInfo::infoText);
});

static const bool registered = registerComponent<Tutorial>("Tutorial", [](TypeBuilder<Tutorial>& t) {
    t.field("InfoPnl", &Tutorial::InfoPnl).field("Nextbtn", &Tutorial::Nextbtn).field("ins", &Tutorial::ins);
    t.op("Next", &Tutorial::Next).op("SkipTutorial", &Tutorial::SkipTutorial);
});

}  // namespace pb::game
