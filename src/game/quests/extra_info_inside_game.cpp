/*
 * Picks one hint and carries its position in Level from choice to closing. CheckIfInfoAvailable
 * sets Level and either switches the object off or starts GiveInfo, which waits and then fills the
 * panel. CloseInfo uses the same Level to hide the right Hand and save the hint as closed, so
 * Level must not change in between.
 */
#include "game/quests/extra_info_inside_game.h"

#include "game/quests/quest_manager.h"
#include "game/quests/saved_keys.h"
#include "platform/core/engine.h"
#include "platform/core/show_hide.h"
#include "platform/core/type_builder.h"
#include "platform/storage/pref_store.h"

namespace pb::game {

void extraInfoInsideGame::Start() {
    if (QuestManager::ins) CheckIfInfoAvailable(QuestManager::ins->currentQuest);
}

void extraInfoInsideGame::CheckIfInfoAvailable(int no) {
    for (size_t i = 0; i < Info.size(); ++i) {
        // The first match decides, even if it was closed before. With levelNo values 3, 5, 5 and
        // `no` 5, Level becomes 1 and the third entry is never reached.
        if (Info[i].levelNo != no) continue;
        Level = static_cast<int>(i);
        PrefStore* p = engine().service<PrefStore>();
        // The key is built from the position, so reordering Info would tie saved closings to other
        // hints. Without a store the hint is shown.
        if (p && p->getInt(keys::Info(Level), 0) == 1)
            gameObject().setActive(false);
        else
            startSequence(GiveInfo(Level));
        return;
    }
}

Sequence extraInfoInsideGame::GiveInfo(int i) {
    co_await wait(waitTime);
    if (QuestManager::ins) QuestManager::ins->TagPlayer(false);
    show(infoPnl);
    // The position is used unchecked after the wait, so Info must not shrink meanwhile.
    const extraInfo& hint = Info[static_cast<size_t>(i)];
    show(hint.Hand);
    if (InfoField) InfoField->text = hint.instruction;
    engine().log().event("hint shown: " + hint.instruction);
}

void extraInfoInsideGame::CloseInfo() {
    if (QuestManager::ins) QuestManager::ins->TagPlayer(true);
    hide(infoPnl);
    if (Level >= 0 && static_cast<size_t>(Level) < Info.size()) hide(Info[static_cast<size_t>(Level)].Hand);
    if (InfoField) InfoField->text.clear();
    if (PrefStore* p = engine().service<PrefStore>()) p->setInt(keys::Info(Level), 1);
    gameObject().setActive(false);
}

static const bool infoRegistered = registerStruct<extraInfo>([](StructBuilder<extraInfo>& s) {
    s.field("levelNo", &extraInfo::levelNo)
        .field("instruction", &extraInfo::instruction)
        .field("Hand", &extraInfo::Hand);
});

static const bool registered =
    registerComponent<extraInfoInsideGame>("extraInfoInsideGame", [](TypeBuilder<extraInfoInsideGame>& t) {
        using E = extraInfoInsideGame;
        t.field("Info", &E::Info)
            .field("infoPnl", &E::infoPnl)
            .field("InfoField", &E::InfoField)
            .field("waitTime", &E::waitTime);
        t.op("CheckIfInfoAvailable", &E::CheckIfInfoAvailable).op("CloseInfo", &E::CloseInfo);
    });

}  // namespace pb::game
