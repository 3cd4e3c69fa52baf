/*
 * Walks a new player through two hints and records when the task is done. Start shows the first
 * hint, Update swaps in the second once the player is near Goat, and Herded closes the guide and
 * saves that. c_state holds the step reached, which keeps a change from happening twice.
 */
#include "game/mechanics/guide_for_player.h"

#include "game/quests/quest_manager.h"
#include "game/quests/saved_keys.h"
#include "platform/core/engine.h"
#include "platform/core/show_hide.h"
#include "platform/core/type_builder.h"
#include "platform/storage/pref_store.h"

namespace pb::game {

void GuideForPlayer::Start() {
    qm_ = QuestManager::ins;
    PrefStore* p = engine().service<PrefStore>();
    // c_state stays 0 on this path, so Update has nothing to watch.
    if (p && p->getInt(keys::Guide, 0) == 1) return;
    for (auto& b : BtnsToDeactivate) hide(b);
    for (auto& step : Info) {
        hide(step.Obj);
        hide(step.animatedHand);
        showText(step.infoText, false);
    }
    showStep(0);
}

void GuideForPlayer::showStep(int v) {
    // An empty Info returns before c_state is set, so the distance to the goat is then never
    // watched.
    if (v < 0 || static_cast<size_t>(v) >= Info.size()) return;
    if (v == 0) {
        c_state = 1;
        show(InfoPnl);
    } else {
        const BtnsInfo& previous = Info[static_cast<size_t>(v - 1)];
        hide(previous.Obj);
        hide(previous.animatedHand);
        showText(previous.infoText, false);
    }
    const BtnsInfo& step = Info[static_cast<size_t>(v)];
    show(InfoPnl);
    show(step.Obj);
    show(step.animatedHand);
    showText(step.infoText, true);
    engine().log().event("guide step " + std::to_string(v + 1));
}

void GuideForPlayer::Update() {
    if (c_state != 1 || !qm_ || !qm_->Player || !Goat) return;
    if (distance(qm_->Player->transform().position(), Goat->transform().position()) < kNearGoat) {
        // Moved on before the hint is shown, so the next frame no longer gets past the test on
        // state 1.
        c_state = 2;
        showStep(1);
    }
}

void GuideForPlayer::Herded() {
    // Any state but 3 is accepted, so a goat herded while the first hint is still up also
    // completes the guide.
    if (c_state == 3) return;
    c_state = 3;
    if (auto* p = engine().service<PrefStore>()) p->setInt(keys::Guide, 1);
    hide(InfoPnl);
    if (Info.size() > 1) {
        hide(Info[1].animatedHand);
        showText(Info[1].infoText, false);
    }
    engine().log().info("Tutorial Completed");
    engine().log().event("guide done");
}

static const bool registered =
    registerComponent<GuideForPlayer>("GuideForPlayer", [](TypeBuilder<GuideForPlayer>& t) {
        t.field("InfoPnl", &GuideForPlayer::InfoPnl)
            .field("Goat", &GuideForPlayer::Goat)
            .field("Info", &GuideForPlayer::Info)
            .field("BtnsToDeactivate", &GuideForPlayer::BtnsToDeactivate);
        t.op("Herded", &GuideForPlayer::Herded);
    });

}  // namespace pb::game
