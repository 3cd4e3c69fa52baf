#pragma once
// The scene's roaming enemy population: up to maxEnemies creatures made from enemyPrefab on a
// ring around the spawner, one every spawnDelay seconds. A spawned creature carries "_Pooled" in
// its name; one that walks out of the spawner's trigger sphere is destroyed and replaced, every
// death tops the population up, and the water clears it.
//
// Contract:
// - Start sets `ins`, measures each template's character-controller height, takes its own
//   SphereCollider when `destroyer` is not set and begins a spawn run. OnDestroy clears `ins`.
// - A spawn run is a sequence of this component; at most one runs. Each step waits spawnDelay,
//   creates one creature and counts the population; it stops after maxEnemies steps or once
//   the population has reached maxEnemies. A run stopped by deactivation clears isSpawning.
// - The population is the active objects tagged SpawnerTag whose names contain "_Pooled" and
//   that are not yet marked for destruction (dying creatures still standing are counted). It is
//   read through the engine's tag index, so its cost follows the tagged objects alone.
// - Only a real departure from the sphere removes a creature: when a collider was switched off
//   (a dying creature), left the world, or the sphere was told to ignore it, it has not left.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/sequence.h"
#include "platform/core/type_builder.h"

namespace pb {
class SphereCollider;
}  // namespace pb

namespace pb::game {

class SpawnSystem : public Component {
  public:
    static constexpr const char* kPooledMark = "_Pooled";
    static inline SpawnSystem* ins = nullptr;

    // --- designer inputs ---
    std::vector<TemplateRef> enemyPrefab;
    float spawnHeightOffset = 0;
    float spawnRadiusMin = 20;
    float spawnRadiusMax = 30;
    float spawnDelay = 0.5f;
    bool useTerrain = true;
    int maxEnemies = 10;
    std::string SpawnerTag;
    Ref<SphereCollider> destroyer;

    // --- run-time state ---
    std::vector<float> enemyHeight;
    bool isSpawning = false;
    std::vector<Ref<GameObject>> curEnemies;
    int totalEnemies = 0;
    Vec3 spawnPoint{};

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Starts a run when no run is going on and fewer than maxEnemies spawned creatures exist.
    void CheckEnemiesLeft();
    // Destroys every spawned creature (at the end of the frame); hand-placed ones stay.
    void DestroyAllEnemies();
    // Starts a fresh run, ending one in progress.
    void IncreaseWave();

    // Searches SpawnerTag into curEnemies and returns the population, also kept in totalEnemies.
    int CountEnemies();

  private:
    Sequence SpawnRun();
    void startRun();
    void spawnOne();
    void ignore(Collider& other, const char* note);

    SequenceId run_ = 0;
};

}  // namespace pb::game
