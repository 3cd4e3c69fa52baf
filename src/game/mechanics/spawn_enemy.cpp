/*
 * Makes one random creature per turn of an endless timed loop and parents it to this object. The
 * loop does not end when spawning stops: it keeps waiting and calling Spawn, which returns early
 * while the shared flag is up. Since that flag is static, a spawner that starts clears it for the
 * others too.
 */
#include "game/mechanics/spawn_enemy.h"

#include "game/quests/quest_manager.h"
#include "platform/core/engine.h"
#include "platform/core/shared_statics.h"
#include "platform/physics/capsule_collider.h"
#include "platform/scene/scene_loader.h"

namespace pb::game {

static const bool statics = registerStaticReset([] { spawnEnemy::stopEnemy = false; });

static const bool registered = registerComponent<spawnEnemy>("spawnEnemy", [](TypeBuilder<spawnEnemy>& t) {
    t.field("enemy", &spawnEnemy::enemy)
        .field("spawnPoints", &spawnEnemy::spawnPoints)
        .field("spawnTime", &spawnEnemy::spawnTime)
        .field("SpawnLimit", &spawnEnemy::SpawnLimit)
        .field("count", &spawnEnemy::count)
        .field("questManager", &spawnEnemy::questManager)
        .op("Spawn", &spawnEnemy::Spawn);
});

void spawnEnemy::Start() {
    questManager = engine().findObjectOfType<QuestManager>();
    stopEnemy = false;
    startSequence(Repeat());
}

Sequence spawnEnemy::Repeat() {
    for (;;) {
        co_await wait(spawnTime);
        Spawn();
    }
}

void spawnEnemy::Spawn() {
    // Both draws come before the early returns, so the engine's random generator advances the same
    // way whether or not spawning is stopped. The emptiness check below keeps a draw from an empty
    // list from being used as an index.
    Random& rnd = engine().random();
    const int point = rnd.range(0, static_cast<int>(spawnPoints.size()));
    const int pick = rnd.range(0, static_cast<int>(enemy.size()));
    if (stopEnemy) return;
    if (spawnPoints.empty() || enemy.empty()) return;
    GameObject* at = spawnPoints[static_cast<size_t>(point)].get();
    const TemplateRef& t = enemy[static_cast<size_t>(pick)];
    SceneLoader* loader = engine().service<SceneLoader>();
    if (!at || !t || !loader) return;
    GameObject* made =
        loader->instantiate(t, at->transform().position(), at->transform().rotation(), &transform());
    if (!made) return;
    count += 1;
    if (questManager &&
        (questManager->currentQuest == quests::kFirstInsects ||
         questManager->currentQuest == quests::kLastInsects) &&
        made->compareTag("insect"))
        if (auto* capsule = made->getComponentInChildren<CapsuleCollider>()) capsule->setEnabled(true);
    // count is raised before this test, so with SpawnLimit 3 the third creature sets the flag.
    if (count == SpawnLimit) stopEnemy = true;
}

}  // namespace pb::game
