/*
 * Runs a single wave of creature drops beside the player. Start finds the player and starts Wave,
 * which on each turn picks a place and a template, waits, and then spawns; a turn that cannot
 * spawn still uses up its wait.
 */
#include "game/mechanics/enemy_spawner_script.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene_loader.h"

namespace pb::game {

static const bool dataRegistered = registerStruct<EnemyData>([](StructBuilder<EnemyData>& s) {
    s.field("Enemies", &EnemyData::Enemies)
        .field("Radius", &EnemyData::Radius)
        .field("delay", &EnemyData::delay);
});

static const bool registered =
    registerComponent<EnemySpawnerScript>("EnemySpawnerScript", [](TypeBuilder<EnemySpawnerScript>& t) {
        t.field("Player", &EnemySpawnerScript::Player)
            .field("enemyToSpawn", &EnemySpawnerScript::enemyToSpawn);
    });

void EnemySpawnerScript::Start() {
    if (!Player) Player = engine().findWithTag("Player");
    startSequence(Wave());
}

Sequence EnemySpawnerScript::Wave() {
    for (int n = 0; n < kWaveSize; ++n) {
        if (enemyToSpawn.empty()) co_return;
        // Copied: the wait below may outlast a change of the designer's list.
        const EnemyData entry = enemyToSpawn.front();
        Random& rnd = engine().random();
        // Both offsets start at 50, so a Radius of 80 gives 50 to 80 on each axis.
        const float dx = rnd.range(kMinOffset, entry.Radius);
        const float dz = rnd.range(kMinOffset, entry.Radius);
        Vec3 at{};
        // Remembered from before the wait: the place is already worked out, so the drop goes ahead
        // even if the player is gone when the wait ends.
        const bool placed = static_cast<bool>(Player);
        if (placed) {
            const Vec3 p = Player->transform().position();
            at = {p.x + dx, p.y + kRayHeight, p.z + dz};
            if (auto* physics = engine().service<PhysicsWorld>())
                if (auto hit = physics->raycast(at, Vec3{0, -1, 0}, kRayLength)) at = hit->point;
        }
        // The last of two or more templates is never drawn; a single one always is.
        const int index = rnd.range(0, static_cast<int>(entry.Enemies.size()) - 1);
        // The wait comes before the drop, so with a delay of 2 the creatures appear about 2, 4, 6,
        // 8 and 10 seconds after the start.
        co_await wait(entry.delay);
        if (!placed || entry.Enemies.empty()) continue;
        const TemplateRef& t = entry.Enemies[static_cast<size_t>(index)];
        SceneLoader* loader = engine().service<SceneLoader>();
        if (!t || !loader) continue;
        // The creature keeps the rotation its template was made with.
        loader->spawn(t, {at, std::nullopt, nullptr, gameObject().sceneId()});
    }
}

}  // namespace pb::game
