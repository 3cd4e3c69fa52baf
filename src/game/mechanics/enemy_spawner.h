#pragma once
// An area spawner: while a player is within the circle of radius "local scale on x" around it,
// it creates a creature every TimeSpawn seconds at a random grounded point of its area, as long
// as fewer than MaxObject of its creations still exist.
//
// Contract:
// - Start draws the first template and starts the clock (timetemp) when Objectman is not empty.
// - Update: the area check (skipped without PlayerEnter), the count of living creations, then a
//   spawn when TimeSpawn has passed. `count` is never reset and a creation needs count below the
//   freshly drawn indexSpawn + 1, so over its lifetime the spawner creates at most as many
//   creatures as it has templates. Nothing happens while the next template is missing.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"

namespace pb::game {

class EnemySpawner : public Component {
  public:
    static constexpr float kRayLength = 1000;

    // --- designer inputs ---
    std::vector<TemplateRef> Objectman;
    float TimeSpawn = 3;
    int MaxObject = 10;
    std::string PlayerTag = "Player";
    bool PlayerEnter = true;

    // --- run-time state ---
    double timetemp = 0;
    int indexSpawn = 0;
    int count = 0;
    std::vector<Ref<GameObject>> spawnList;
    bool OnActive = false;
    int ObjectsNumber = 0;

    void Start() override;
    void Update() override;

  private:
    void spawnAt(const Vec3& at);
};

}  // namespace pb::game
