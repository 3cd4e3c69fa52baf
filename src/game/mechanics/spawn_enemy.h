#pragma once
// A repeating spawner at fixed spawn points: every spawnTime seconds it creates a random
// template at a random point, as its own child. The first spawner of its kind to make SpawnLimit
// creatures stops them all, through the flag they share.
//
// Contract:
// - Start finds the scene's QuestManager, clears the shared stopEnemy and calls Spawn every
//   spawnTime seconds, the first time spawnTime after start (a sequence of this component).
// - Spawn draws a point and a template even while stopped; a missing point or template creates
//   nothing and counts nothing. SpawnLimit 0 or below never stops anything.
// - In the quests at index 20 and 21 a creature tagged "insect" gets its capsule collider on.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/sequence.h"
#include "platform/core/type_builder.h"

namespace pb::game {

class QuestManager;

class spawnEnemy : public Component {
  public:
    static inline bool stopEnemy = false;

    std::vector<TemplateRef> enemy;
    std::vector<Ref<GameObject>> spawnPoints;
    float spawnTime = 15;
    int SpawnLimit = 0;
    int count = 0;
    Ref<QuestManager> questManager;

    void Start() override;
    void Spawn();

  private:
    Sequence Repeat();
};

}  // namespace pb::game
