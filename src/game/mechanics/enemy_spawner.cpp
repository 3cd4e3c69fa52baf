/*
 * Creates creatures around itself at intervals while a player is near. Update passes a row of
 * gates, each of which may end the frame: the player's distance, the number of creations still
 * alive, and the clock. Past them it picks a grounded point, may spawn the template drawn earlier,
 * and then draws the next one. timetemp, indexSpawn and count carry this from frame to frame.
 */
#include "game/mechanics/enemy_spawner.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene_loader.h"

namespace pb::game {

static const bool registered =
    registerComponent<EnemySpawner>("EnemySpawner", [](TypeBuilder<EnemySpawner>& t) {
        t.field("Objectman", &EnemySpawner::Objectman)
            .field("TimeSpawn", &EnemySpawner::TimeSpawn)
            .field("MaxObject", &EnemySpawner::MaxObject)
            .field("PlayerTag", &EnemySpawner::PlayerTag)
            .field("PlayerEnter", &EnemySpawner::PlayerEnter)
            .field("timetemp", &EnemySpawner::timetemp)
            .field("indexSpawn", &EnemySpawner::indexSpawn)
            .field("count", &EnemySpawner::count)
            .field("spawnList", &EnemySpawner::spawnList)
            .field("OnActive", &EnemySpawner::OnActive)
            .field("ObjectsNumber", &EnemySpawner::ObjectsNumber);
    });

void EnemySpawner::Start() {
    if (Objectman.empty()) return;
    indexSpawn = engine().random().range(0, static_cast<int>(Objectman.size()));
    timetemp = engine().time().time;
    engine().log().info("max :" + std::to_string(indexSpawn));
}

void EnemySpawner::Update() {
    Transform& self = transform();
    const Vec3 here = self.position();
    const Vec3 scale = self.localScale();
    OnActive = false;
    if (PlayerEnter) {
        for (GameObject* p : engine().findGameObjectsWithTag(PlayerTag))
            if (distance(p->transform().position(), here) < scale.x) OnActive = true;
        // The clock is not touched here, so a player who arrives more than TimeSpawn after the
        // last turn can set off a new one in that same frame.
        if (!OnActive) return;
    } else {
        OnActive = true;
    }

    ObjectsNumber = 0;
    for (const auto& s : spawnList) ObjectsNumber += static_cast<bool>(s);

    const bool haveTemplate = indexSpawn >= 0 && static_cast<size_t>(indexSpawn) < Objectman.size() &&
                              Objectman[static_cast<size_t>(indexSpawn)];
    if (!haveTemplate || ObjectsNumber >= MaxObject) return;

    // "More than TimeSpawn": a frame that lands on it, give or take the rounding of the frame
    // steps, is not yet past it.
    const Time& time = engine().time();
    const double now = time.time;
    if (!(now - timetemp > TimeSpawn + reachSlack(time.deltaTime, TimeSpawn))) return;
    timetemp = now;
    Random& rnd = engine().random();
    // The halves are cut to whole numbers and the upper bound of the draw is exclusive: a scale of
    // 5 gives a half of 2 and offsets from -2 to 1.
    const int halfX = static_cast<int>(scale.x / 2);
    const int halfZ = static_cast<int>(scale.z / 2);
    const int dx = rnd.range(-halfX, halfX);
    const int dz = rnd.range(-halfZ, halfZ);
    Vec3 at{here.x + static_cast<float>(dx), here.y, here.z + static_cast<float>(dz)};
    if (auto* physics = engine().service<PhysicsWorld>())
        if (auto hit = physics->raycast(at, Vec3{0, -1, 0}, kRayLength)) at = hit->point;
    // With count 2, a drawn index of 1 creates nothing (2 is not below 2) and an index of 2 does.
    // Either way the clock has restarted and a new index is drawn below.
    if (count < indexSpawn + 1) {
        count += 1;
        engine().log().info("counter :" + std::to_string(count));
        engine().log().info("msg2");
        spawnAt(at);
    }
    indexSpawn = rnd.range(0, static_cast<int>(Objectman.size()));
}

// Relies on Update having checked indexSpawn, so it must run before the next index is drawn.
void EnemySpawner::spawnAt(const Vec3& at) {
    SceneLoader* loader = engine().service<SceneLoader>();
    if (!loader) return;
    if (GameObject* made = loader->spawn(Objectman[static_cast<size_t>(indexSpawn)], {at, Quat{}}))
        spawnList.emplace_back(made);
}

}  // namespace pb::game
