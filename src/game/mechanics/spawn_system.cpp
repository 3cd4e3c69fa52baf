/*
 * Keeps a population of creatures around the spawner by running a timed sequence that creates one,
 * counts, and stops when enough exist. Creatures are recognised by a mark added to their names,
 * which both the counting and the sphere's exit handling rely on. A creature leaving the sphere is
 * destroyed and the count checked again, which may begin a new run. isSpawning and run_ tie these
 * paths together, so that one run is going on at a time.
 */
#include "game/mechanics/spawn_system.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain.h"
#include "platform/scene/scene_loader.h"
#include "platform/sdk/minimap_marker.h"

namespace pb::game {

static const bool registered = registerComponent<SpawnSystem>("SpawnSystem", [](TypeBuilder<SpawnSystem>& t) {
    t.field("enemyPrefab", &SpawnSystem::enemyPrefab)
        .field("spawnHeightOffset", &SpawnSystem::spawnHeightOffset)
        .field("spawnRadiusMin", &SpawnSystem::spawnRadiusMin)
        .field("spawnRadiusMax", &SpawnSystem::spawnRadiusMax)
        .field("spawnDelay", &SpawnSystem::spawnDelay)
        .field("useTerrain", &SpawnSystem::useTerrain)
        .field("maxEnemies", &SpawnSystem::maxEnemies)
        .field("SpawnerTag", &SpawnSystem::SpawnerTag)
        .field("destroyer", &SpawnSystem::destroyer)
        .field("enemyHeight", &SpawnSystem::enemyHeight)
        .field("isSpawning", &SpawnSystem::isSpawning)
        .field("curEnemies", &SpawnSystem::curEnemies)
        .field("totalEnemies", &SpawnSystem::totalEnemies)
        .field("spawnPoint", &SpawnSystem::spawnPoint)
        .op("CheckEnemiesLeft", &SpawnSystem::CheckEnemiesLeft)
        .op("DestroyAllEnemies", &SpawnSystem::DestroyAllEnemies)
        .op("IncreaseWave", &SpawnSystem::IncreaseWave);
});

namespace {
// The mark may stand anywhere in the name. Tagged objects without it, such as creatures placed by
// hand, are neither counted nor destroyed by this component.
bool pooled(const GameObject& go) {
    return go.name().find(SpawnSystem::kPooledMark) != std::string::npos;
}
}  // namespace

void SpawnSystem::Start() {
    ins = this;
    enemyHeight.clear();
    SceneLoader* loader = engine().service<SceneLoader>();
    for (const TemplateRef& t : enemyPrefab) {
        float height = 0;
        // Read from the template's prototype: no hook of the template runs.
        if (loader && t) {
            std::vector<std::string> errors;
            if (const GameObject* proto = loader->prototype(t.name, &errors)) {
                if (auto* cc = proto->getComponent<CharacterController>()) height = cc->height;
            } else {
                for (auto& e : errors) engine().log().error(e);
            }
        }
        // One entry is pushed per template, 0 when no height could be read, so that enemyHeight
        // and enemyPrefab share their indices. Skipping a failed template would shift the heights
        // of those after it.
        enemyHeight.push_back(height);
    }
    if (!destroyer) destroyer = gameObject().getComponent<SphereCollider>();
    startRun();
}

void SpawnSystem::OnDisable() {
    // Deactivating the object ends the run's sequence; a component merely disabled keeps it.
    if (!gameObject().activeInHierarchy()) isSpawning = false;
}

void SpawnSystem::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void SpawnSystem::startRun() {
    // The id is kept so that IncreaseWave can stop this run.
    run_ = startSequence(SpawnRun());
}

// The count comes after the creation, so a run started at full strength still adds one creature.
// With maxEnemies 10 and 7 alive, it makes three, counts 10 and breaks. With maxEnemies 0 the loop
// is not entered and isSpawning drops again at once.
Sequence SpawnSystem::SpawnRun() {
    isSpawning = true;
    for (int k = 0; k < maxEnemies; ++k) {
        co_await wait(spawnDelay);
        if (enemyPrefab.empty()) break;
        spawnOne();
        if (CountEnemies() >= maxEnemies) break;
    }
    isSpawning = false;
}

void SpawnSystem::spawnOne() {
    Random& rnd = engine().random();
    const int index = rnd.range(0, static_cast<int>(enemyPrefab.size()));
    const float distance = rnd.range(spawnRadiusMin, spawnRadiusMax);
    const int angle = rnd.range(0, 359);
    const Vec3 self = transform().position();
    // The angle is in whole degrees and cos and sin need radians. At 90 degrees and distance 20
    // the point lies 20 along z from the spawner, with x practically unchanged.
    const float rad = static_cast<float>(angle) * kDeg2Rad;
    spawnPoint.x = self.x + std::cos(rad) * distance;
    spawnPoint.z = self.z + std::sin(rad) * distance;
    // Height starts from 0, not from the spawner's own y, so without a terrain the creature is
    // placed relative to the world's zero level.
    spawnPoint.y = 0;
    if (useTerrain) {
        auto* physics = engine().service<PhysicsWorld>();
        if (Terrain* terrain = physics ? physics->activeTerrain() : nullptr)
            spawnPoint.y = terrain->SampleHeight({spawnPoint.x, 0, spawnPoint.z});
    }
    const auto i = static_cast<size_t>(index);
    // Half the controller's height lifts the creature's position above the ground. Ground at 10,
    // height 2 and spawnHeightOffset 0.5 give y = 11.5.
    if (i < enemyHeight.size()) spawnPoint.y += enemyHeight[i] / 2;
    spawnPoint.y += spawnHeightOffset;

    const TemplateRef& t = enemyPrefab[i];
    SceneLoader* loader = engine().service<SceneLoader>();
    if (!t || !loader) return;
    if (GameObject* made = loader->spawn(t, {spawnPoint, Quat{}})) {
        // CountEnemies runs right after this in the spawn run, so the mark has to be on the name
        // by then or the new creature would not be counted.
        made->setName(made->name() + kPooledMark);
        made->setActive(true);
    }
}

int SpawnSystem::CountEnemies() {
    curEnemies.clear();
    int n = 0;
    for (GameObject* go : engine().findGameObjectsWithTag(SpawnerTag)) {
        // curEnemies takes every object found under the tag, marked or not, so its size can be
        // larger than the returned count.
        curEnemies.emplace_back(go);
        n += pooled(*go);
    }
    totalEnemies = n;
    return n;
}

void SpawnSystem::CheckEnemiesLeft() {
    // A spawner switched off with its quest tops nothing up: a run could not start there anyway.
    if (isSpawning || !isActiveAndEnabled()) return;
    if (CountEnemies() < maxEnemies) startRun();
}

void SpawnSystem::DestroyAllEnemies() {
    for (GameObject* go : engine().findGameObjectsWithTag(SpawnerTag))
        if (pooled(*go)) engine().destroy(*go);
}

void SpawnSystem::IncreaseWave() {
    // The old run is stopped before run_ is overwritten. Otherwise two runs would create creatures
    // side by side and the first could no longer be stopped by its id.
    if (isSpawning) stopSequence(run_);
    startRun();
}

// ---------------------------------------------------------------- the sphere

void SpawnSystem::ignore(Collider& other, const char* note) {
    // The sphere is looked up again here in case none was found in Start. The note is logged on
    // that path alone.
    if (!destroyer) {
        destroyer = gameObject().getComponent<SphereCollider>();
        engine().log().info(note);
    }
    if (!destroyer) return;
    if (auto* physics = engine().service<PhysicsWorld>()) physics->ignoreCollision(*destroyer, other);
}

void SpawnSystem::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Enemy")) ignore(other, "Enter");
}

void SpawnSystem::OnTriggerStay(Collider& other) {
    if (!other.gameObject().compareTag("Enemy")) ignore(other, "Exit");
}

void SpawnSystem::OnTriggerExit(Collider& other) {
    GameObject& go = other.gameObject();
    if (!go.compareTag(SpawnerTag)) {
        auto* physics = engine().service<PhysicsWorld>();
        if (physics && destroyer) physics->ignoreCollision(*destroyer, other);
        return;
    }
    if (enemyPrefab.empty() || !pooled(go)) return;
    // The pair also ends when a collider is switched off or ignored: nobody walked out then.
    auto* physics = engine().service<PhysicsWorld>();
    if (!other.inWorld() || !destroyer || !destroyer->inWorld() ||
        (physics && physics->getIgnoreCollision(*destroyer, other)))
        return;
    // Marking the creature first lets the count in CheckEnemiesLeft leave it out: with maxEnemies
    // 10 and 10 alive it finds 9 and starts a run. The object itself stays until the end of the
    // frame, so its marker can still be reached on the next line.
    engine().destroy(go);
    if (auto* marker = go.getComponentInChildren<MinimapMarker>(true)) marker->setShown(false);
    CheckEnemiesLeft();
}

}  // namespace pb::game
