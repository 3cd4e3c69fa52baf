/*
 * Copies QuestManager::ins into Quest once, on start, so a manager set after that is not seen
 * here.
 */
#include "game/mechanics/findable.h"

#include "game/quests/quest_manager.h"
#include "platform/core/type_builder.h"

namespace pb::game {

void Findable::Start() {
    Quest = QuestManager::ins;
}

static const bool registered = registerComponent<Findable>("Findable", [](TypeBuilder<Findable>&) {});

}  // namespace pb::game
