/*
 * Picks a spawn point in Start, then lets the Spawn sequence wait, create the enemy and schedule
 * this object's removal.
 */
#include "game/combat/creatures/respawn_monster_c.h"

#include "platform/core/engine.h"
#include "platform/scene/scene_loader.h"

namespace pb::game {

static const bool registered =
    registerComponent<RespawnMonsterC>("RespawnMonsterC", [](TypeBuilder<RespawnMonsterC>& t) {
        t.field("enemy", &RespawnMonsterC::enemy)
            .field("pointName", &RespawnMonsterC::pointName)
            .field("delay", &RespawnMonsterC::delay)
            .field("randomPoint", &RespawnMonsterC::randomPoint);
    });

void RespawnMonsterC::Start() {
    std::vector<GameObject*> points = engine().findGameObjectsWithTag(pointName);
    if (points.empty()) {
        engine().destroy(gameObject(), delay + 1);
        return;
    }
    // The upper bound is exclusive, as the index needs: three points give 0, 1 or 2.
    const int pick = engine().random().range(0, static_cast<int>(points.size()));
    startSequence(Spawn(points[static_cast<size_t>(pick)]));
}

Sequence RespawnMonsterC::Spawn(Ref<GameObject> point) {
    co_await wait(kSpawnWait);
    if (point && enemy) {
        Random& rnd = engine().random();
        // Offsets are only added, so the point is a corner of the area: with randomPoint 10, x = 4
        // gives 4 to 14.
        const float dx = rnd.range(0.f, randomPoint);
        const float dz = rnd.range(0.f, randomPoint);
        Vec3 at = point->transform().position();
        at.x += dx;
        at.z += dz;
        if (auto* loader = engine().service<SceneLoader>())
            if (GameObject* made = loader->spawn(enemy, {at, point->transform().rotation()}))
                made->setName(enemy.name);
    }
    // Reached even when nothing was created; by default the object goes 3 s after Start.
    engine().destroy(gameObject(), delay);
}

}  // namespace pb::game
