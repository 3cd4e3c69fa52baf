#pragma once
// One wave of five creatures dropped near the player, one every `delay` seconds, on the side of
// the player's +x and +z axes, on the ground below.
//
// Contract: Start takes the object tagged "Player" when Player is not set and runs the wave, a
// sequence of this component. Only the first entry of enemyToSpawn is used; each drop picks its
// place (grounded by a ray cast down from 20 above) before its wait, and skips its creation while
// there is no player, no template or no scene loader.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/sequence.h"
#include "platform/core/type_builder.h"

namespace pb::game {

struct EnemyData {
    std::vector<TemplateRef> Enemies;
    float Radius = 0;
    float delay = 2;
};

class EnemySpawnerScript : public Component {
  public:
    static constexpr int kWaveSize = 5;
    static constexpr float kMinOffset = 50;
    static constexpr float kRayHeight = 20;
    static constexpr float kRayLength = 1000;

    Ref<GameObject> Player;
    std::vector<EnemyData> enemyToSpawn = std::vector<EnemyData>(1);

    void Start() override;

  private:
    Sequence Wave();
};

}  // namespace pb::game
