#pragma once
// Marks an object a quest looks for. It holds the scene's quest manager, taken when it starts,
// for the quest code that finds it.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb::game {

class QuestManager;

class Findable : public Component {
  public:
    Ref<QuestManager> Quest;

    void Start() override;
};

}  // namespace pb::game
