/*
 * Checks the components that bring creatures into a scene by timer, by nearness of the player or
 * on entering a trigger, and above all when they stop. SpawnWorld writes creature templates to
 * disk and registers a loader that builds from them. A test usually sets a component's fields
 * before its first frame, lets time pass, and then finds the creatures by tag or name. Where picks
 * are random, tests check bounds or fix a seed. The timed spawners share a static stop flag, so
 * one of them can halt the others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/combat/creatures/ai_friend_c.h"
#include "game/combat/creatures/follow_player.h"
#include "game/combat/status_c.h"
#include "game/mechanics/activate_on_collision.h"
#include "game/mechanics/active_enemy_after_time.h"
#include "game/mechanics/enemy_spawner.h"
#include "game/mechanics/enemy_spawner_script.h"
#include "game/mechanics/spawn_enemy.h"
#include "game/mechanics/spawn_system.h"
#include "game/quests/game_play.h"
#include "game/quests/quest_world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain.h"
#include "platform/scene/content_library.h"
#include "platform/scene/scene_loader.h"
#include "platform/sdk/minimap_marker.h"

namespace pb::game {
namespace {

// The usual tolerance for timings, since a timer can only be seen to fire at a frame.
constexpr float kFrame = pb::test::TestWorld::kFrame;

// The creature templates on disk, the physics, a scene loader and (when started) a quest manager.
struct SpawnWorld : test::QuestWorld {
    // Declaration order matters: the templates are written as the library is constructed, and the
    // loader refers to the library.
    PhysicsWorld physics{engine};
    ContentLibrary content{writeContent(dataDir.path() / "content")};
    SceneLoader loader{engine, content};

    SpawnWorld() { engine.setService<SceneLoader>(&loader); }

    static std::filesystem::path writeContent(const std::filesystem::path& root) {
        std::filesystem::create_directories(root / "templates");
        auto write = [&](const std::string& file, const std::string& json) {
            std::ofstream(root / file) << json;
        };
        write("project.json", R"({"tags": ["Enemy", "insect", "Swim"]})");
        // Wraps a comma-separated list of component objects in a template. Each creature made this
        // way is tagged Enemy and has a child with a minimap marker.
        auto creature = [&](const std::string& name, const std::string& extra) {
            write("templates/" + name + ".json",
                  R"({"template": ")" + name + R"(", "object": {"name": ")" + name +
                      R"(", "tag": "Enemy", "components": [)" + extra +
                      R"(], "children": [{"name": "Marker", "components": [{"type": "MinimapMarker"}]}]}})");
        };
        // The two heights differ so that a test can tell which template's height was used: half of
        // 2 is 1, half of 3 is 1.5.
        creature("Wolf", R"({"type": "CharacterController", "height": 2})");
        creature("Bear", R"({"type": "CharacterController", "height": 3})");
        // The next three differ only in how they die: plain, with useMecanim set, and with a
        // template left as the dead body.
        creature("DyingWolf", R"({"type": "CharacterController", "height": 2},
                                 {"type": "StatusC", "maxHealth": 10, "health": 10})");
        creature("MecanimWolf", R"({"type": "CharacterController", "height": 2},
                                   {"type": "StatusC", "maxHealth": 10, "health": 10},
                                   {"type": "AIsetC", "useMecanim": true})");
        creature("BodyWolf", R"({"type": "CharacterController", "height": 2},
                                {"type": "StatusC", "maxHealth": 10, "health": 10, "deathBody": "Corpse"})");
        // Has no tag, so a body left behind is not counted among the enemies.
        write("templates/Corpse.json", R"({"template": "Corpse", "object": {"name": "Corpse"}})");
        // Turned by 90 degrees so that a test can see whether a spawner keeps the template's own
        // rotation.
        write("templates/Deer.json",
              R"({"template": "Deer", "object": {"name": "Deer", "rotation": [0, 90, 0]}})");
        write("templates/Goat.json", R"({"template": "Goat", "object": {"name": "Goat"}})");
        // The capsule sits on a child and starts disabled, so finding it enabled proves that the
        // spawner switched it on.
        write("templates/Mosquito.json",
              R"({"template": "Mosquito", "object": {"name": "Mosquito", "tag": "insect",
            "children": [{"name": "Body", "components": [{"type": "CapsuleCollider", "enabled": false}]}]}})");
        return root;
    }

    // Leaves the ring and the delay at their defaults, which the tests below rely on: 20 to 30
    // units from the spawner and 0.5 s between spawns. Fields can still be changed after this
    // call, as long as no frame has run.
    SpawnSystem& spawner(Vec3 at, int max, std::vector<TemplateRef> templates = {{"Wolf"}}) {
        GameObject& go = engine.createObject("Spawner");
        go.transform().setPosition(at);
        auto& s = go.addComponent<SpawnSystem>();
        s.enemyPrefab = std::move(templates);
        s.SpawnerTag = "Enemy";
        s.maxEnemies = max;
        s.useTerrain = false;
        return s;
    }
    // Call it before the first frame. The sphere goes on the spawner's own object, and the spawner
    // takes it up without destroyer being assigned.
    SphereCollider& sphere(SpawnSystem& s, float radius) {
        auto& c = s.gameObject().addComponent<SphereCollider>();
        c.radius = radius;
        c.setTrigger(true);
        return c;
    }
    // The character controller is what makes the object take part in trigger contacts.
    GameObject& walker(const std::string& name, const std::string& tag, Vec3 at) {
        GameObject& go = engine.createObject(name);
        go.setTag(tag);
        go.transform().setPosition(at);
        go.addComponent<CharacterController>();
        return go;
    }
    // A floor whose top is at height 0.
    void floor() {
        GameObject& f = engine.createObject("Floor");
        // The box is 1 high, so its centre at -0.5 puts the top at -0.5 + 0.5 = 0.
        f.transform().setPosition({0, -0.5f, 0});
        auto& box = f.addComponent<BoxCollider>();
        box.size = {300, 1, 300};
        box.refresh();
    }
    template <class C>
    C& comp(const std::string& name) {
        return engine.createObject(name).addComponent<C>();
    }
    // Needs both the tag and the name suffix: hand-placed creatures lack the suffix, and a
    // creature that loses its tag as it dies drops out of the list.
    std::vector<GameObject*> pooled() {
        std::vector<GameObject*> out;
        for (GameObject* go : engine.findGameObjectsWithTag("Enemy"))
            if (go->name().find("_Pooled") != std::string::npos) out.push_back(go);
        return out;
    }
    // Looks at root objects only, so creatures parented to their spawner are not found here. The
    // name must match exactly: "Wolf" does not find "Wolf_Pooled".
    std::vector<GameObject*> named(const std::string& name) {
        std::vector<GameObject*> out;
        for (GameObject* go : engine.rootObjects(engine.activeSceneId()))
            if (go->name() == name) out.push_back(go);
        return out;
    }
    // Counts entries whose whole text is equal, so a repeated message can be told from a single
    // one.
    int logged(const std::string& text) {
        int n = 0;
        for (auto& e : log().entries()) n += e.text == text;
        return n;
    }
    // Runs frames until `done` or `limit` seconds; false on the limit.
    template <class F>
    bool until(F done, float limit) {
        // The condition is tested before the clock, so a condition that already holds runs no
        // frame, and one met on the last frame still counts as success.
        const double end = engine.time().time + limit;
        while (!done()) {
            if (engine.time().time > end) return false;
            frames();
        }
        return true;
    }
};

// ---------------------------------------------------------------- SpawnSystem

TEST(SpawnSystemRun, SpawnsOneEveryDelayUpToTheLimitAndIgnoresChecksWhileRunning) {
    SpawnWorld w;
    SpawnSystem& s = w.spawner({100, 5, 100}, 3);
    w.frames(1);
    EXPECT_EQ(SpawnSystem::ins, &s);
    EXPECT_TRUE(s.isSpawning);
    const double start = w.engine.time().time;
    std::vector<double> spawnedAt;
    // Five seconds hold ten delays of 0.5 s, far more than three spawns need, so an overrun of the
    // limit would show.
    while (w.engine.time().time < start + 5) {
        s.CheckEnemiesLeft();  // a second run would double the pace
        w.frames();
        while (spawnedAt.size() < w.pooled().size()) spawnedAt.push_back(w.engine.time().time - start);
    }
    ASSERT_EQ(spawnedAt.size(), 3u) << "never more than maxEnemies";
    // Spawns are due at 0.5, 1.0 and 1.5 s after the start.
    for (size_t k = 0; k < spawnedAt.size(); ++k)
        EXPECT_NEAR(spawnedAt[k], 0.5 * double(k + 1), kFrame + 1e-6) << "spawn " << k;
    EXPECT_FALSE(s.isSpawning);
    EXPECT_EQ(s.totalEnemies, 3);
    for (GameObject* go : w.pooled()) EXPECT_EQ(go->name(), "Wolf_Pooled");
}

TEST(SpawnSystemRun, RunOfMaxStepsEndsEvenWhenCreationsFail) {
    SpawnWorld w;
    // No template has this name, so the population stays at 0 and never reaches 2. Only the bound
    // on steps can end the run: two steps of 0.5 s are over well within the 2 s below.
    SpawnSystem& s = w.spawner({0, 0, 0}, 2, {{"NoSuchCreature"}});
    w.seconds(2);
    EXPECT_FALSE(s.isSpawning) << "a run is at most maxEnemies steps";
    EXPECT_TRUE(w.pooled().empty());
    s.CheckEnemiesLeft();
    EXPECT_TRUE(s.isSpawning) << "a short population asks for another run";
}

TEST(SpawnSystemRun, ASpawnerSwitchedOffWithItsQuestTopsNothingUp) {
    SpawnWorld w;
    SpawnSystem& s = w.spawner({0, 0, 0}, 2, {{"NoSuchCreature"}});
    w.seconds(2);
    ASSERT_FALSE(s.isSpawning);
    s.gameObject().setActive(false);
    // Cleared so that the check below sees only what the next call logs.
    w.log().clear();
    s.CheckEnemiesLeft();  // a death after the quest ended
    EXPECT_FALSE(s.isSpawning);
    // The call has to return before it tries to start a run on the inactive object.
    EXPECT_FALSE(w.log().contains("sequence not started"));
}

struct HeightCase {
    const char* name;
    bool useTerrain;
    float ground;  // expected ground height under the ring
};

TEST(SpawnSystemRun, SpawnsOnTheRingAtHalfTheTemplateHeightAboveTheGround) {
    const HeightCase cases[] = {
        {"without terrain the spawner's own height does not count", false, 0},
        {"with terrain its sampled height is the ground", true, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnWorld w;
        GameObject& land = w.engine.createObject("Land");
        auto& terrain = land.addComponent<Terrain>();
        // All four samples are 0.5 of a size 30 high, so the ground is flat at 0.5 * 30 = 15. The
        // terrain is 400 wide, which covers the whole ring around (100, 100).
        terrain.size = {400, 30, 400};
        terrain.resolution = 2;
        terrain.heights.assign(4, 0.5f);
        SpawnSystem& s = w.spawner({100, 5, 100}, 12, {{"Wolf"}, {"Bear"}});
        s.useTerrain = c.useTerrain;
        s.spawnHeightOffset = 0.25f;
        // Twelve spawns at 0.5 s each need 6 s.
        w.seconds(7);
        EXPECT_EQ(s.enemyHeight, (std::vector<float>{2, 3}));
        ASSERT_EQ(w.pooled().size(), 12u);
        bool sawBear = false;
        for (GameObject* go : w.pooled()) {
            const bool bear = go->name() == "Bear_Pooled";
            sawBear |= bear;
            const Vec3 p = go->transform().position();
            // On the terrain a Wolf stands at 15 + 1 + 0.25 = 16.25; without it a Bear stands at 0
            // + 1.5 + 0.25 = 1.75. The spawner's own height of 5 appears in neither.
            EXPECT_NEAR(p.y, c.ground + (bear ? 1.5f : 1.f) + 0.25f, 1e-4f);
            const float dx = p.x - 100, dz = p.z - 100;
            const float d = std::sqrt(dx * dx + dz * dz);
            EXPECT_GE(d, 20 - 1e-3f);
            EXPECT_LE(d, 30 + 1e-3f);
            // atan2 gives -180 to 180, so negative angles are shifted by 360: -90 becomes 270. The
            // upper bound below then says that 358 is the largest whole degree drawn.
            float deg = std::atan2(dz, dx) * kRad2Deg;
            if (deg < 0) deg += 360;
            EXPECT_NEAR(deg, std::round(deg), 1e-2f) << "angles are whole degrees";
            EXPECT_LE(deg, 358.5f);
        }
        // The last template of the list must be within reach of the random pick, and twelve spawns
        // give it room to turn up.
        EXPECT_TRUE(sawBear);
    }
}

TEST(SpawnSystemPopulation, HandPlacedCreaturesAreNeitherCountedNorDestroyed) {
    SpawnWorld w;
    // Both carry the spawner's tag but not the "_Pooled" suffix, which is what sets them apart
    // from its own creatures.
    GameObject& wild = w.engine.createObject("Wolf");
    wild.setTag("Enemy");
    GameObject& wild2 = w.engine.createObject("Wolf (2)");
    wild2.setTag("Enemy");
    SpawnSystem& s = w.spawner({0, 0, 0}, 2);
    w.seconds(3);
    EXPECT_EQ(w.pooled().size(), 2u) << "the hand-placed pair leaves room for two spawns";
    EXPECT_EQ(s.totalEnemies, 2);
    // Two placed by hand plus two spawned. The list is therefore wider than totalEnemies, and code
    // that destroys or counts must filter it.
    EXPECT_EQ(s.curEnemies.size(), 4u) << "the search holds every tagged object";

    s.DestroyAllEnemies();
    w.frames(1);
    EXPECT_TRUE(w.pooled().empty());
    EXPECT_TRUE(wild.activeSelf());
    EXPECT_EQ(w.engine.findGameObjectsWithTag("Enemy").size(), 2u);
}

TEST(SpawnSystemPopulation, WaterClearsThePopulationAndLeavingItRefills) {
    SpawnWorld w;
    GameObject& lake = w.engine.createObject("Lake");
    lake.setTag("Swim");
    auto& water = lake.addComponent<BoxCollider>();
    // Centred on the origin, the water reaches from -5 to 5, so the dog at -50 starts on dry land.
    water.size = {10, 10, 10};
    water.setTrigger(true);
    GameObject& dog = w.walker("Dog", "Player", {-50, 0, 0});
    auto& play = dog.addComponent<GamePlay>();
    // Far enough from the lake that the ring, 30 units at most, cannot reach the water.
    SpawnSystem& s = w.spawner({200, 0, 200}, 2);
    w.seconds(2);
    ASSERT_EQ(w.pooled().size(), 2u);

    dog.transform().setPosition({0, 0, 0});
    // Gives physics time to report the contact and the dog time to begin swimming.
    w.frames(3);
    ASSERT_TRUE(play.swimming());
    EXPECT_TRUE(w.pooled().empty());
    // Four delays pass here, so a run still going or newly started would have shown a creature.
    w.seconds(2);
    EXPECT_TRUE(w.pooled().empty()) << "nothing refills while the dog swims";

    dog.transform().setPosition({-50, 0, 0});
    w.frames(3);
    ASSERT_FALSE(play.swimming());
    EXPECT_TRUE(s.isSpawning);
    // Two missing creatures take two delays, 1.0 s in all.
    w.seconds(1.1f);
    EXPECT_EQ(w.pooled().size(), 2u);
}

TEST(SpawnSystemSphere, ACreatureThatWalksOutIsDestroyedAndReplaced) {
    SpawnWorld w;
    SpawnSystem& s = w.spawner({0, 0, 0}, 2);
    // Wider than the ring's outer 30 units, so new creatures appear inside and do not count as
    // having left.
    SphereCollider& ball = w.sphere(s, 50);
    GameObject& dog = w.walker("Dog", "Player", {5, 0, 0});
    GameObject& wild = w.walker("Wolf", "Enemy", {-5, 0, 0});
    w.seconds(1.5f);
    ASSERT_EQ(w.pooled().size(), 2u);
    EXPECT_TRUE(w.physics.getIgnoreCollision(ball, *dog.getComponent<CharacterController>()))
        << "the sphere ignores anything not tagged Enemy";
    EXPECT_FALSE(w.physics.getIgnoreCollision(ball, *wild.getComponent<CharacterController>()));

    // Held by Ref and not by plain pointer, because the runaway is destroyed below and the Ref
    // then reads as empty.
    Ref<GameObject> runaway = w.pooled()[0];
    Ref<GameObject> stayer = w.pooled()[1];
    runaway->transform().setPosition({500, 0, 0});
    wild.transform().setPosition({-500, 0, 0});
    w.frames(3);
    EXPECT_FALSE(runaway) << "gone once out of the sphere";
    EXPECT_TRUE(stayer);
    EXPECT_TRUE(wild.activeSelf()) << "a hand-placed creature may roam";
    EXPECT_TRUE(s.isSpawning) << "the departure tops the population up";
    // One replacement needs one delay of 0.5 s.
    w.seconds(0.6f);
    EXPECT_EQ(w.pooled().size(), 2u);

    // Dying switches the creature's controller off; that is no departure.
    stayer->getComponent<CharacterController>()->setEnabled(false);
    w.frames(3);
    EXPECT_TRUE(stayer) << "a dying creature stays until its own removal";
    EXPECT_EQ(s.CountEnemies(), 2);
}

TEST(SpawnSystemDeath, ADeathTopsUpOnlyWhenTheBodyNoLongerCounts) {
    struct Case {
        const char* templ;
        bool topsUp;
    };
    // A mecanim creature is untagged as it dies; the others still stand, or still exist, when
    // the death asks for the count.
    const Case cases[] = {{"MecanimWolf", true}, {"DyingWolf", false}, {"BodyWolf", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templ);
        SpawnWorld w;
        w.start(1);
        SpawnSystem& s = w.spawner({0, 0, 0}, 2, {{c.templ}});
        // The two spawns fall at 0.5 and 1.0 s, after which the run has ended and a new one can be
        // recognised.
        w.seconds(1.5f);
        ASSERT_EQ(w.pooled().size(), 2u);
        ASSERT_FALSE(s.isSpawning);
        // The spawner is asked during this call, so the flag is read straight after it, with no
        // frame in between.
        w.pooled()[0]->getComponent<StatusC>()->Death();
        EXPECT_EQ(s.isSpawning, c.topsUp);
        w.seconds(1);
        // The mecanim creature has been replaced, giving 2 again. The plain one still counts after
        // a second, also 2. The third has given way to an untagged body and nobody took its place,
        // which leaves 1.
        EXPECT_EQ(s.CountEnemies(), c.topsUp ? 2 : (c.templ == std::string("BodyWolf") ? 1 : 2));
    }
}

TEST(SpawnSystemRun, IncreaseWaveRunsAgainOnAFullPopulation) {
    SpawnWorld w;
    SpawnSystem& s = w.spawner({0, 0, 0}, 2);
    w.seconds(2);
    ASSERT_EQ(w.pooled().size(), 2u);
    s.CheckEnemiesLeft();
    EXPECT_FALSE(s.isSpawning) << "a full population needs no run";
    // Sent by name here and called directly below, so both ways of reaching the method are used.
    w.engine.sendMessage(s.gameObject(), "IncreaseWave");
    EXPECT_TRUE(s.isSpawning);
    s.IncreaseWave();  // restarts rather than running two at once
    // The restart begins the delay anew: nothing is due at 0.4 s, and the spawn at 0.5 s is seen
    // after the further 0.2 s. The third creature goes one past the limit of 2, as the run spawns
    // before the count stops it.
    w.seconds(0.4f);
    EXPECT_EQ(w.pooled().size(), 2u);
    w.seconds(0.2f);
    EXPECT_EQ(w.pooled().size(), 3u) << "one spawn, then the count stops the run";
    EXPECT_FALSE(s.isSpawning);
}

TEST(SpawnersContent, EveryComponentReadsItsFieldsFromContent) {
    SpawnWorld w;
    // "Point" names the child at the end of the template, and "." the object itself, which is how
    // destroyer comes to be the sphere beside the spawner. The values are chosen to show that each
    // field checked below was read.
    std::ofstream(w.content.root() / "templates" / "Spawners.json") << R"({"template": "Spawners", "object": {
        "name": "Spawners", "components": [
          {"type": "SphereCollider", "isTrigger": true, "radius": 60},
          {"type": "SpawnSystem", "enemyPrefab": ["Wolf", "Bear"], "spawnHeightOffset": 0.5,
           "spawnRadiusMin": 5, "spawnRadiusMax": 8, "spawnDelay": 1, "useTerrain": false,
           "maxEnemies": 4, "SpawnerTag": "Enemy", "destroyer": "."},
          {"type": "EnemySpawnerScript", "Player": "Point",
           "enemyToSpawn": [{"Enemies": ["Deer"], "Radius": 70, "delay": 3}]},
          {"type": "EnemySpawner", "Objectman": ["Goat"], "TimeSpawn": 4, "MaxObject": 2,
           "PlayerTag": "Friend", "PlayerEnter": false},
          {"type": "spawnEnemy", "enemy": ["Goat"], "spawnPoints": ["Point"], "spawnTime": 6, "SpawnLimit": 3},
          {"type": "ActiveEnemyAfterTime", "Activetime": 1.5, "RandomEnemy": true, "maxRandomEnemies": 2,
           "Enemy": ["Point"], "ShowOnMap": true, "activeAllies": true, "Allies": ["Point"], "ExtraObjects": ["Point"]},
          {"type": "ActivateOnCollision", "Objects": ["Point"], "activeDistance": 30, "stopCollision": true,
           "dontWorkInLevel": [2, 7], "useInDM": true, "dontWorkInDM": 4, "hasLegendaryAnimal": true}],
        "children": [{"name": "Point"}]}})";
    BuildResult r = w.loader.buildTemplate("Spawners", nullptr, w.engine.activeSceneId());
    ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
    GameObject& go = *r.roots.front();
    GameObject* point = go.transform().children()[0];
    auto& ss = *go.getComponent<SpawnSystem>();
    EXPECT_EQ(ss.enemyPrefab.size(), 2u);
    EXPECT_EQ(ss.destroyer.get(), go.getComponent<SphereCollider>());
    EXPECT_EQ(ss.maxEnemies, 4);
    EXPECT_FLOAT_EQ(ss.spawnRadiusMax, 8);
    auto& wave = *go.getComponent<EnemySpawnerScript>();
    ASSERT_EQ(wave.enemyToSpawn.size(), 1u);
    EXPECT_FLOAT_EQ(wave.enemyToSpawn[0].Radius, 70);
    EXPECT_FLOAT_EQ(wave.enemyToSpawn[0].delay, 3);
    EXPECT_EQ(wave.Player.get(), point);
    auto& area = *go.getComponent<EnemySpawner>();
    EXPECT_EQ(area.PlayerTag, "Friend");
    EXPECT_FALSE(area.PlayerEnter);
    auto& timed = *go.getComponent<spawnEnemy>();
    EXPECT_EQ(timed.SpawnLimit, 3);
    EXPECT_EQ(timed.spawnPoints[0].get(), point);
    auto& act = *go.getComponent<ActiveEnemyAfterTime>();
    EXPECT_EQ(act.maxRandomEnemies, 2);
    EXPECT_EQ(act.ExtraObjects[0].get(), point);
    auto& zoneC = *go.getComponent<ActivateOnCollision>();
    EXPECT_EQ(zoneC.dontWorkInLevel, (std::vector<int>{2, 7}));
    EXPECT_TRUE(zoneC.hasLegendaryAnimal);
    // Dropped without a frame having run, so the spawners built here do not begin to spawn.
    w.engine.discardBatch(r.roots);
}

// ---------------------------------------------------------------- EnemySpawnerScript

TEST(EnemySpawnerScriptWave, DropsFiveOnThePlayersPositiveSideOnTheGround) {
    for (bool floor : {true, false}) {
        SCOPED_TRACE(floor ? "on a floor" : "nothing below");
        SpawnWorld w;
        if (floor) w.floor();
        GameObject& dog = w.engine.createObject("Dog");
        dog.setTag("Player");
        // Three different coordinates, so that a mix-up of axes shows in the ranges checked below.
        dog.transform().setPosition({10, 2, 20});
        auto& wave = w.comp<EnemySpawnerScript>("Wave");
        // A new component already has one wave entry, which is filled in here and not added.
        wave.enemyToSpawn.front().Enemies = {{"Deer"}, {"Goat"}};
        wave.enemyToSpawn.front().Radius = 80;
        w.frames(1);
        EXPECT_EQ(wave.Player.get(), &dog);
        const double start = w.engine.time().time;
        // The result is not checked: on a timeout the time check below fails instead.
        w.until([&] { return !w.named("Deer").empty(); }, 5);
        EXPECT_NEAR(w.engine.time().time - start, 2, kFrame + 1e-6);
        // About 14 s have passed by now. At one drop every 2 s that would be room for seven, so
        // five shows that the wave has an end.
        w.seconds(12);
        auto deer = w.named("Deer");
        EXPECT_EQ(deer.size(), 5u);
        EXPECT_TRUE(w.named("Goat").empty()) << "the last of two templates is never drawn";
        for (GameObject* d : deer) {
            const Vec3 p = d->transform().position();
            // Offsets run from 50 to the Radius of 80 on both axes: x from 10 + 50 to 10 + 80, z
            // from 20 + 50 to 20 + 80.
            EXPECT_GE(p.x, 60 - 1e-3f);
            EXPECT_LE(p.x, 90 + 1e-3f);
            EXPECT_GE(p.z, 70 - 1e-3f);
            EXPECT_LE(p.z, 100 + 1e-3f);
            // With nothing below to land on, a creature stays at its drop height, 20 above the
            // player: 2 + 20 = 22.
            EXPECT_NEAR(p.y, floor ? 0.f : 22.f, 1e-2f);
            EXPECT_NEAR(d->transform().eulerAngles().y, 90, 1e-2f) << "the template's own rotation";
        }
    }
}

// ---------------------------------------------------------------- EnemySpawner

TEST(EnemySpawnerArea, CreatesAtMostOnePerTemplateOverItsLife) {
    // How many are created depends on random draws, so several seeds are tried and only the upper
    // bound is checked.
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        SpawnWorld w;
        w.engine.random().setSeed(seed);
        auto& area = w.comp<EnemySpawner>("Area");
        // The repeated Deer is an entry of its own, so the bound is three creatures and not two.
        area.Objectman = {{"Deer"}, {"Goat"}, {"Deer"}};
        // Lets the area spawn without a player, of which this world has none.
        area.PlayerEnter = false;
        area.TimeSpawn = 0.1f;
        w.seconds(30);
        EXPECT_LE(area.count, 3);
        EXPECT_EQ(area.spawnList.size(), size_t(area.count));
        EXPECT_EQ(w.named("Deer").size() + w.named("Goat").size(), size_t(area.count));
    }
}

TEST(EnemySpawnerArea, SpawnsOnlyWhileThePlayerIsWithinItsScale) {
    SpawnWorld w;
    w.floor();
    GameObject& dog = w.engine.createObject("Dog");
    dog.setTag("Player");
    dog.transform().setPosition({12, 0, 0});
    auto& area = w.comp<EnemySpawner>("Area");
    area.transform().setPosition({0, 5, 0});
    // The scale is the full width of the area: with 10 and 6 it reaches 5 to either side in x and
    // 3 in z. The dog at x = 12 is outside, and at x = 4 inside.
    area.transform().setLocalScale({10, 1, 6});
    area.Objectman = {{"Deer"}, {"Deer"}, {"Deer"}, {"Deer"}};
    area.TimeSpawn = 0.5f;
    w.frames(1);
    EXPECT_TRUE(w.log().contains("max :" + std::to_string(area.indexSpawn)));
    // Ten intervals of 0.5 s pass with the player outside, and none may create anything.
    w.seconds(5);
    EXPECT_FALSE(area.OnActive);
    EXPECT_EQ(area.count, 0);

    dog.transform().setPosition({4, 0, 0});
    // Waits for the event with a wide limit, as the test fixes no moment for the first spawn.
    ASSERT_TRUE(w.until([&] { return area.count > 0; }, 60));
    EXPECT_TRUE(area.OnActive);
    EXPECT_TRUE(w.log().contains("counter :1"));
    for (GameObject* d : w.named("Deer")) {
        const Vec3 p = d->transform().position();
        EXPECT_NEAR(p.y, 0, 1e-2f) << "grounded";
        // The ranges include their lower end and leave out the upper one: x takes whole numbers
        // from -5 to 4, z from -3 to 2.
        EXPECT_GE(p.x, -5);
        EXPECT_LT(p.x, 5);
        EXPECT_GE(p.z, -3);
        EXPECT_LT(p.z, 3);
        EXPECT_EQ(p.x, std::round(p.x)) << "whole-number offsets";
    }
}

TEST(EnemySpawnerArea, StopsAtMaxLivingAndWithoutATemplate) {
    SpawnWorld w;
    auto& full = w.comp<EnemySpawner>("Full");
    // Six entries, so that the limit of one living creature is reached long before the templates
    // run out.
    full.Objectman = {{"Deer"}, {"Deer"}, {"Deer"}, {"Deer"}, {"Deer"}, {"Deer"}};
    full.PlayerEnter = false;
    full.TimeSpawn = 0.1f;
    full.MaxObject = 1;
    auto& blank = w.comp<EnemySpawner>("Blank");
    // A reference that names no template: the interval passes and the count must not rise.
    blank.Objectman = {TemplateRef{}};
    blank.PlayerEnter = false;
    blank.TimeSpawn = 0.1f;
    w.seconds(20);
    EXPECT_LE(full.count, 1);
    EXPECT_LE(w.named("Deer").size(), 1u);
    EXPECT_EQ(blank.count, 0);
}

// ---------------------------------------------------------------- spawnEnemy

spawnEnemy& timedSpawner(SpawnWorld& w, const char* name, int limit, Vec3 at = {}) {
    // Each spawner gets a point of its own, turned by 45 degrees. The Goat template has no
    // rotation, so that angle on a creature can only come from the point. The tests pass a limit
    // of 0 for a spawner that should not stop by itself.
    GameObject& point = w.engine.createObject(std::string(name) + "Point");
    point.transform().setPosition(at);
    point.transform().setEulerAngles({0, 45, 0});
    auto& s = w.comp<spawnEnemy>(name);
    s.enemy = {{"Goat"}};
    s.spawnPoints = {&point};
    s.spawnTime = 1;
    s.SpawnLimit = limit;
    return s;
}

TEST(SpawnEnemyTimed, ALimitReachedStopsEveryTimedSpawnerUntilAnotherStarts) {
    SpawnWorld w;
    spawnEnemy& endless = timedSpawner(w, "Endless", 0, {3, 0, 4});
    spawnEnemy& limited = timedSpawner(w, "Limited", 2);
    w.frames(1);
    w.seconds(0.95f);
    EXPECT_EQ(endless.count, 0) << "the first spawn is spawnTime after start";
    w.seconds(0.1f);
    EXPECT_EQ(endless.count, 1);
    // The creature becomes a child of its spawner, so named() would not find it.
    ASSERT_EQ(endless.transform().children().size(), 1u);
    Transform& goat = endless.transform().children()[0]->transform();
    EXPECT_NEAR(goat.position().x, 3, 1e-4f);
    EXPECT_NEAR(goat.eulerAngles().y, 45, 1e-2f) << "at the point's rotation";

    // At one spawn a second the endless spawner would be at 6 by now. The limited one reached 2
    // after two seconds and set the shared flag, which froze both.
    w.seconds(5);
    EXPECT_EQ(limited.count, 2);
    EXPECT_EQ(endless.count, 2) << "stopped together with the limited one";
    EXPECT_TRUE(spawnEnemy::stopEnemy);

    timedSpawner(w, "Late", 0);
    w.frames(1);
    EXPECT_FALSE(spawnEnemy::stopEnemy) << "a later start clears the shared stop";
    // Three more spawns fall due, so both counts go from 2 to 5. The limited one gets past 2
    // because its limit is compared for equality.
    w.seconds(3.05f);
    EXPECT_EQ(endless.count, 5);
    EXPECT_EQ(limited.count, 5) << "past its limit the count never equals it again";
}

TEST(SpawnEnemyTimed, InsectsGetTheirCapsuleInQuests20And21) {
    // Quest 19 is the neighbour just below the range and must leave the capsule as the template
    // has it.
    for (int quest : {19, 20, 21}) {
        SCOPED_TRACE(quest);
        SpawnWorld w;
        w.start(22);
        // Set before the spawner exists, so the first creature is already made under this quest.
        w.qm->currentQuest = quest;
        spawnEnemy& s = timedSpawner(w, "Swarm", 0);
        s.enemy = {{"Mosquito"}};
        w.seconds(1.2f);
        ASSERT_EQ(s.count, 1);
        auto* capsule = s.transform().children()[0]->getComponentInChildren<CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        EXPECT_EQ(capsule->enabled(), quest != 19);
    }
}

// ---------------------------------------------------------------- ActiveEnemyAfterTime

struct CutSceneCast {
    std::vector<GameObject*> enemies;
    std::vector<MinimapMarker*> markers;
};

// Makes creatures that start switched off, ready to be listed in Enemy. Their markers are returned
// in the same order.
CutSceneCast cast(SpawnWorld& w, int n) {
    CutSceneCast c;
    for (int k = 0; k < n; ++k) {
        GameObject& e = w.engine.createObject("Cat" + std::to_string(k));
        GameObject& m = w.engine.createObject("Marker", &e.transform());
        c.markers.push_back(&m.addComponent<MinimapMarker>());
        // Switched off separately from its parent, because activeSelf tells only an object's own
        // state: activating the creature alone would not turn the marker on.
        m.setActive(false);
        e.setActive(false);
        c.enemies.push_back(&e);
    }
    return c;
}

TEST(ActiveEnemyAfterTimeRun, BringsOneToLifeEveryActivetimeInOrder) {
    SpawnWorld w;
    CutSceneCast c = cast(w, 3);
    auto& act = w.comp<ActiveEnemyAfterTime>("CutScene1");
    EXPECT_TRUE(w.log().contains("CutScene1")) << "its name is logged on creation";
    for (GameObject* e : c.enemies) act.Enemy.emplace_back(e);
    act.ShowOnMap = true;
    // -1 means not yet seen active, so only the first frame on which a creature is active gets
    // recorded.
    std::vector<double> when(3, -1);
    const double start = w.engine.time().time;
    // Three steps of 2 s end at 6 s; the rest of the time shows that running past the end does no
    // harm.
    while (w.engine.time().time < start + 9) {
        w.frames();
        for (size_t k = 0; k < 3; ++k)
            if (when[k] < 0 && c.enemies[k]->activeSelf()) when[k] = w.engine.time().time - start;
    }
    for (size_t k = 0; k < 3; ++k) {
        // Frame times summed in float reach 2 s within a frame more or less.
        const double since = when[k] - (k ? when[k - 1] : 0.0);
        EXPECT_NEAR(since, 2.0, 1.5 * kFrame) << "creature " << k;
        EXPECT_TRUE(c.markers[k]->gameObject().activeSelf()) << "shown on the map";
    }
    // The index stands one past the last entry, and the flag that stays true keeps a further step
    // from starting.
    EXPECT_EQ(act.i, 3);
    EXPECT_TRUE(act.activating) << "stopped for good past the end";

    act.DeactivateAll();
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_FALSE(c.enemies[k]->activeSelf());
        EXPECT_FALSE(c.markers[k]->gameObject().activeSelf());
    }
}

TEST(ActiveEnemyAfterTimeRun, AMissingOrActiveEntryHaltsTheSequence) {
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing" : "already active");
        SpawnWorld w;
        CutSceneCast c = cast(w, 3);
        auto& act = w.comp<ActiveEnemyAfterTime>("CutScene");
        for (GameObject* e : c.enemies) act.Enemy.emplace_back(e);
        // The entry is already in the list, so destroying its object leaves a reference to nothing
        // and not a shorter list.
        if (missing)
            w.engine.destroy(*c.enemies[1]);
        else
            c.enemies[1]->setActive(true);
        w.seconds(10);
        EXPECT_TRUE(c.enemies[0]->activeSelf());
        EXPECT_FALSE(c.enemies[2]->activeSelf());
        // Entry 0 was activated and entry 1 was taken, which moved the index to 2. The sequence
        // halted there, so entry 2 was not reached although 10 s hold five steps.
        EXPECT_EQ(act.i, 2);
        EXPECT_TRUE(act.activating);
    }
}

TEST(ActiveEnemyAfterTimeRun, AtRandomStopsAtMaxRandomEnemies) {
    SpawnWorld w;
    w.engine.random().setSeed(1);  // three different picks in a row; a repeat would halt early
    // With so many creatures a repeated pick among the first three is unlikely, whatever the seed.
    CutSceneCast c = cast(w, 40);
    auto& act = w.comp<ActiveEnemyAfterTime>("CutScene");
    for (GameObject* e : c.enemies) act.Enemy.emplace_back(e);
    act.RandomEnemy = true;
    act.maxRandomEnemies = 3;
    act.Activetime = 0.5f;
    // Twenty steps of 0.5 s would fit, so only the maximum of 3 can account for the count below.
    w.seconds(10);
    int on = 0;
    for (GameObject* e : c.enemies) on += e->activeSelf();
    EXPECT_EQ(on, 3);
    EXPECT_EQ(act.i, 3);
}

TEST(ActiveEnemyAfterTimeRun, SetsAlliesUpAndDeactivateAllSwitchesEverythingOff) {
    for (bool activeAllies : {true, false}) {
        SCOPED_TRACE(activeAllies);
        SpawnWorld w;
        GameObject& dog = w.engine.createObject("Dog");
        auto& gp = dog.addComponent<GamePlay>();
        GameObject& master = w.engine.createObject("Master");
        master.transform().setPosition({7, 0, 3});
        gp.Master = &master;
        GameObject& clan = w.engine.createObject("Clan");
        // Starts as the opposite of what is expected, here and for the pup, so a component left
        // untouched would fail in either round.
        clan.addComponent<AIfriendC>().setEnabled(!activeAllies);
        clan.setActive(false);
        GameObject& pup = w.engine.createObject("Pup");
        pup.addComponent<FollowPlayer>().setEnabled(!activeAllies);
        pup.setActive(false);
        GameObject& extra = w.engine.createObject("Fence");
        extra.setActive(false);
        CutSceneCast c = cast(w, 1);
        auto& act = w.comp<ActiveEnemyAfterTime>("CutScene");
        act.Enemy = {c.enemies[0]};
        // The empty entries here and in the next list must be skipped, both on starting and in
        // DeactivateAll.
        act.Allies = {&clan, &pup, nullptr};
        act.ExtraObjects = {&extra, nullptr};
        act.activeAllies = activeAllies;
        w.frames(1);
        // The objects are switched on in both rounds; activeAllies decides only whether their
        // components run.
        EXPECT_TRUE(clan.activeSelf());
        EXPECT_TRUE(pup.activeSelf());
        EXPECT_TRUE(extra.activeSelf());
        EXPECT_EQ(clan.getComponent<AIfriendC>()->enabled(), activeAllies);
        auto* follower = pup.getComponent<FollowPlayer>();
        EXPECT_EQ(follower->enabled(), activeAllies);
        EXPECT_EQ(follower->master.get(), &master);
        EXPECT_TRUE(w.log().contains("Master = Master"));
        // The move to the master's place is checked only for the round in which the follower is
        // enabled.
        if (activeAllies) {
            EXPECT_NEAR(distance(pup.transform().position(), {7, 0, 3}), 0, 1e-4f);
        }

        // Past the 2 s step, so the creature is on and DeactivateAll has something to switch off.
        w.seconds(2.1f);
        act.DeactivateAll();
        EXPECT_FALSE(c.enemies[0]->activeSelf());
        EXPECT_FALSE(clan.activeSelf());
        EXPECT_FALSE(pup.activeSelf());
        EXPECT_FALSE(extra.activeSelf());
    }
}

// ---------------------------------------------------------------- ActivateOnCollision

struct Zone {
    ActivateOnCollision* zone;
    SphereCollider* sphere;
};

Zone zone(SpawnWorld& w, float distanceOn) {
    GameObject& go = w.engine.createObject("Zone");
    auto& sphere = go.addComponent<SphereCollider>();
    sphere.setTrigger(true);
    auto& z = go.addComponent<ActivateOnCollision>();
    // The sphere keeps its default radius of 0.5 until the zone starts and copies this distance
    // into it, so at least one frame must run before contacts are tested.
    z.activeDistance = distanceOn;
    return {&z, &sphere};
}

TEST(ActivateOnCollisionZone, ObjectsFollowThePlayerAndTheWarningShowsOncePerEntry) {
    SpawnWorld w;
    w.start(1, [&](QuestManager& q) { q.legendaryAnimalWarning = &w.object("Warning", nullptr, false); });
    GameObject& warning = *w.qm->legendaryAnimalWarning;
    GameObject& beast = w.engine.createObject("Beast");
    GameObject& marker = w.engine.createObject("Marker", &beast.transform());
    marker.addComponent<MinimapMarker>();
    beast.setActive(false);
    Zone z = zone(w, 10);
    // The empty entry must be skipped on entering and on leaving.
    z.zone->Objects = {&beast, nullptr};
    z.zone->hasLegendaryAnimal = true;
    GameObject& dog = w.walker("Dog", "Player", {12, 0, 0});
    // Well inside the radius, so only the ignored contact explains why it does not bring out the
    // beast.
    GameObject& wolf = w.walker("Wolf", "Enemy", {2, 0, 0});
    w.frames(8);
    EXPECT_FLOAT_EQ(z.sphere->radius, 10);
    EXPECT_FALSE(beast.activeSelf()) << "12 is outside a radius of 10";
    EXPECT_TRUE(w.physics.getIgnoreCollision(*z.sphere, *wolf.getComponent<CharacterController>()));

    dog.transform().setPosition({8, 0, 0});
    w.frames(3);
    EXPECT_TRUE(beast.activeSelf());
    EXPECT_TRUE(warning.activeSelf());
    // The log entry is written once per warning shown, which makes it the way to count warnings.
    EXPECT_EQ(w.logged("Legendary Animal"), 1);

    // Out and in again while the warning still shows: no second warning.
    w.seconds(1);
    dog.transform().setPosition({30, 0, 0});
    w.frames(3);
    EXPECT_FALSE(beast.activeSelf());
    EXPECT_FALSE(marker.activeSelf()) << "the marker is hidden on leaving";
    dog.transform().setPosition({5, 0, 0});
    w.frames(3);
    EXPECT_EQ(w.logged("Legendary Animal"), 1);
    EXPECT_TRUE(beast.activeSelf());

    // A little over 2.5 s have passed since the warning first showed. Had the second entry
    // restarted the wait, it would still be visible.
    w.seconds(1.5f);
    EXPECT_FALSE(warning.activeSelf()) << "hidden 2.5 s after it showed";
    w.seconds(1);
    EXPECT_FALSE(warning.activeSelf()) << "staying inside shows nothing";
    // This time the warning is already hidden, so leaving and entering again must show it a second
    // time.
    dog.transform().setPosition({30, 0, 0});
    w.frames(3);
    dog.transform().setPosition({5, 0, 0});
    w.frames(3);
    EXPECT_EQ(w.logged("Legendary Animal"), 2);
    EXPECT_TRUE(warning.activeSelf());
}

TEST(ActivateOnCollisionZone, StopCollisionSwitchesTheZoneOffInListedQuests) {
    struct Case {
        const char* name;
        bool dailyMission;
        bool useInDM;
        int quest;
        bool works;
    };
    // The quest list holds 1 and 3, the daily mission index is 5. In the fourth case quest 3 is
    // listed, yet the zone works because the list does not apply during a daily mission. In the
    // last case the index matches, but useInDM is off.
    const Case cases[] = {
        {"listed quest", false, false, 3, false},
        {"other quest", false, false, 4, true},
        {"daily mission of the given index", true, true, 5, false},
        {"daily mission of another index", true, true, 3, true},
        {"daily mission without useInDM", true, false, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnWorld w;
        w.start(6);
        // The quest state and the zone's fields are set before the first frame, because the zone
        // decides once it starts.
        w.qm->isInDailyMission = c.dailyMission;
        w.qm->currentQuest = c.quest;
        Zone z = zone(w, 20);
        z.zone->stopCollision = true;
        z.zone->dontWorkInLevel = {1, 3};
        z.zone->useInDM = c.useInDM;
        z.zone->dontWorkInDM = 5;
        w.frames(1);
        EXPECT_EQ(z.sphere->enabled(), c.works);
        // A zone that is switched off returns before setting the radius, so the sphere still has
        // its default of 0.5.
        EXPECT_FLOAT_EQ(z.sphere->radius, c.works ? 20.f : 0.5f);
    }
}

}  // namespace
}  // namespace pb::game
