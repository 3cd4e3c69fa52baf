/*
 * Checks a mixed set of small components: event conditions, timed removers, a respawner, a
 * teleporter, several health displays and the aim switch. The Odds fixture adds templates on disk
 * and the loading services to a world, for tests that spawn objects; the others use a plain
 * TestWorld. A test sets fields, runs frames or calls a method directly, and reads back objects,
 * message counts or drawn rectangles. The condition counters and freeze flags are static and
 * shared between tests, and creating a world returns them to their start values.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "game/combat/creature_health_bar.h"
#include "game/combat/creatures/respawn_monster_c.h"
#include "game/combat/destroy_object_c.h"
#include "game/combat/global_condition_c.h"
#include "game/combat/health_bar1.h"
#include "game/combat/health_bar_c.h"
#include "game/combat/health_bar_canvas_c.h"
#include "game/combat/player/arpg_camera_c.h"
#include "game/combat/player/run_toggle.h"
#include "game/combat/player/switch_aim_mode_c.h"
#include "game/combat/show_enemy_health_c.h"
#include "game/combat/status_c.h"
#include "game/combat/teleporter_c.h"
#include "game/mechanics/spawn_enemy.h"
#include "game/quests/spawn_player_c.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/presenter.h"
#include "platform/scene/content_library.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "test_world.h"

namespace pb::game {
namespace {

using pb::test::TestWorld;

// Records scene requests instead of loading.
struct SceneRequests : SceneControl {
    std::vector<std::string> names;
    void loadScene(const std::string& name) override { names.push_back(name); }
    // Only loading by name is recorded. The other requests do nothing, so a load by index would
    // show up as a missing name.
    void loadScene(int) override {}
    void reloadActiveScene() override {}
    std::string activeSceneName() const override { return {}; }
};

// Counts the messages a target receives.
struct Receiver : Component {
    int got = 0;
    void Ping() { ++got; }
    // Counts instead of destroying, so the horse in the teleporter test survives to be checked in
    // the next case.
    void DestroySelf() { ++got; }
};
// Registration runs during static initialisation, before a test starts. The name "OddsReceiver" is
// what the template files refer to, and the two ops make the methods reachable by message name.
const bool receiverRegistered = registerComponent<Receiver>("OddsReceiver", [](TypeBuilder<Receiver>& t) {
    t.op("Ping", &Receiver::Ping).op("DestroySelf", &Receiver::DestroySelf);
});

// A world with templates on disk (the world clears the shared condition flags).
class Odds : public ::testing::Test {
  protected:
    // Members are built in the order of their declaration: root() needs the world's data directory
    // and creates the folders before the library opens them, and the scene manager needs the
    // loader.
    Odds() : content(root()), loader(world.engine, content), scenes(world.engine, loader) {
        // The root object is called "WolfRoot" while the template is "Wolf", so a test can tell an
        // object that kept its own name from one renamed after its template. The 90 degree turn
        // likewise shows whose rotation a spawned object has.
        for (const char* name : {"Wolf", "Smoke"})
            std::ofstream(content.root() / "templates" / (std::string(name) + ".json"))
                << R"({"template": ")" << name << R"(", "object": {"name": ")" << name
                << R"(Root", "rotation": [0, 90, 0], "components": [{"type": "OddsReceiver"}]}})";
    }
    std::filesystem::path root() {
        auto r = world.dataDir.path() / "content";
        std::filesystem::create_directories(r / "templates");
        return r;
    }
    // Counts by way of the Receiver that each template carries, so an object without one is not
    // seen even if its name matches.
    size_t count(const std::string& name) {
        size_t n = 0;
        for (auto* r : world.engine.findObjectsOfType<Receiver>())
            if (r->gameObject().name() == name) ++n;
        return n;
    }

    TestWorld world;
    ContentLibrary content;
    SceneLoader loader;
    SceneManager scenes;
};

// Every flag the game shares across scenes is back at its start value in a new world.
TEST(SharedGameStatics, ANewWorldStartsWithEveryFlagAtItsStartValue) {
    // Every static is first set to something other than its start value, so the checks can't pass
    // on values that were never touched.
    GlobalConditionC::eventVar.fill(4);
    GlobalConditionC::freezeAll = GlobalConditionC::freezePlayer = GlobalConditionC::interacting = true;
    GlobalConditionC::playerId = 2;
    RunToggle::isRunning = true;
    spawnEnemy::stopEnemy = true;
    SpawnPlayerC::onLoadGame = true;
    test::TestWorld w;
    EXPECT_EQ(GlobalConditionC::eventVar, (std::array<int, GlobalConditionC::kEventVars>{}));
    EXPECT_FALSE(GlobalConditionC::freezeAll);
    EXPECT_FALSE(GlobalConditionC::freezePlayer);
    EXPECT_FALSE(GlobalConditionC::interacting);
    EXPECT_EQ(GlobalConditionC::playerId, 0);
    EXPECT_FALSE(RunToggle::isRunning);
    EXPECT_FALSE(spawnEnemy::stopEnemy);
    EXPECT_FALSE(SpawnPlayerC::onLoadGame);
}

TEST_F(Odds, ConditionActsOnlyOnceTheCounterReachesItsValue) {
    GameObject& target = world.make<Receiver>("Gate");
    target.setActive(false);
    GameObject& holder = world.make("Cond");
    auto& c = holder.addComponent<GlobalConditionC>();
    c.eventId = 3;
    c.conditionValue = 2;
    c.targetObject = &target;
    c.eventAction = EvAction::Enable;
    c.sendMsgTo = "Ping";
    c.keepUpdate = true;
    // A Ref turns false once its object is destroyed, which lets the test ask about an object that
    // may be gone.
    Ref<GameObject> self = &holder;
    // The counter stands at 1 and the condition asks for 2, so the three frames of repeated checks
    // must leave the target alone.
    GlobalConditionC::eventVar[3] = 1;
    world.frames(3);
    EXPECT_FALSE(target.activeSelf()) << "below the value nothing happens";
    EXPECT_TRUE(self);
    GlobalConditionC::eventVar[3] = 2;
    world.frames(1);
    EXPECT_TRUE(target.activeSelf());
    EXPECT_EQ(target.getComponent<Receiver>()->got, 1);
    // The condition's object is checked one frame after it acted, which gives the destruction time
    // to take effect.
    world.frames(1);
    EXPECT_FALSE(self) << "destroyWhenPass removes the condition's object";
}

TEST_F(Odds, EachConditionActionDoesItsOwnThing) {
    struct Case {
        EvAction action;
        bool targetLives, targetActive;
        int targetMessages;
        size_t spawned;
    };
    // Spawn sends the message to the new object and not to the target, hence 0 messages for the
    // target. None leaves the target inactive and still sends it the message.
    const Case cases[] = {
        {EvAction::Spawn, true, false, 0, 1},
        {EvAction::Enable, true, true, 1, 0},
        {EvAction::Delete, false, false, 0, 0},
        {EvAction::None, true, false, 1, 0},
    };
    for (const Case& k : cases) {
        GameObject& target = world.make<Receiver>("Target");
        target.setActive(false);
        GameObject& holder = world.make("Cond");
        holder.transform().setPosition({5, 0, 2});
        auto& c = holder.addComponent<GlobalConditionC>();
        c.targetObject = &target;
        c.targetTemplate = {"Wolf"};
        c.eventAction = k.action;
        c.sendMsgTo = "Ping";
        // The condition stays alive so that the test itself removes it. The counts of 1 after two
        // frames also show that it acted on start and not again.
        c.destroyWhenPass = false;
        GlobalConditionC::eventVar[1] = 1;
        Ref<GameObject> t = &target;
        world.frames(2);
        const int what = static_cast<int>(k.action);
        EXPECT_EQ(static_cast<bool>(t), k.targetLives) << what;
        if (t) {
            EXPECT_EQ(t->activeSelf(), k.targetActive) << what;
            EXPECT_EQ(t->getComponent<Receiver>()->got, k.targetMessages) << what;
        }
        EXPECT_EQ(count("WolfRoot"), k.spawned) << what;
        if (k.spawned) {
            GameObject* wolf = world.engine.find("WolfRoot");
            ASSERT_NE(wolf, nullptr);
            // The spawned object appears where the condition's object stands.
            EXPECT_EQ(wolf->transform().position(), (Vec3{5, 0, 2}));
            EXPECT_EQ(wolf->getComponent<Receiver>()->got, 1) << "the new object gets the message";
        }
        if (t) world.engine.destroyImmediate(*t);
        // Spawned objects carry a Receiver as well, so this sweep removes them and the next case
        // counts from zero. The frame afterwards lets the destruction take effect.
        for (auto* r : world.engine.findObjectsOfType<Receiver>()) world.engine.destroy(r->gameObject());
        world.engine.destroy(holder);
        world.frames(1);
    }
}

TEST_F(Odds, ConditionThatPassesOnStartDoesNotActAgainBeforeItGoes) {
    GlobalConditionC::eventVar[1] = 1;
    auto& c = world.make("Cond").addComponent<GlobalConditionC>();
    c.targetTemplate = {"Wolf"};
    // Passing on start and checking each frame are both asked for. Three frames must still give
    // one wolf, so a condition that has passed must not act again while it waits to be removed.
    c.keepUpdate = true;
    world.frames(3);
    EXPECT_EQ(count("WolfRoot"), 1u);
}

TEST_F(Odds, ConditionChecksOnlyWhenAskedAndNeverOutsideTheCounters) {
    // With every counter at 5, a condition stays quiet because it wasn't asked or its index is
    // invalid, not because its value is too low.
    GlobalConditionC::eventVar.fill(5);
    GameObject& target = world.make<Receiver>("Target");
    auto& late = world.make("Late").addComponent<GlobalConditionC>();
    late.checkFromStart = false;
    late.eventAction = EvAction::None;
    late.targetObject = &target;
    late.sendMsgTo = "Ping";
    late.destroyWhenPass = false;
    auto& bad = world.make("Bad").addComponent<GlobalConditionC>();
    // This index is one past the last counter. The required value of 0 would let almost any number
    // read from there pass, so the index itself has to be refused.
    bad.eventId = GlobalConditionC::kEventVars;
    bad.conditionValue = 0;
    bad.keepUpdate = true;
    bad.eventAction = EvAction::Delete;
    bad.targetObject = &target;
    world.frames(3);
    EXPECT_EQ(target.getComponent<Receiver>()->got, 0) << "neither start nor update checks were asked for";
    EXPECT_TRUE(target.activeSelf());
    // A direct call both reports the result and acts on it at once, without waiting for a frame.
    EXPECT_TRUE(late.CheckCondition());
    EXPECT_EQ(target.getComponent<Receiver>()->got, 1);
    bad.eventId = -1;
    EXPECT_FALSE(bad.CheckCondition());
}

TEST_F(Odds, TimedRemoverPlainlyGoesAfterTwiceTheDuration) {
    GameObject& go = world.make<DestroyObjectC>("Corpse");
    go.getComponent<DestroyObjectC>()->duration = 1;
    Ref<GameObject> ref = &go;
    // With a duration of 1 the object is still there at 1.9 s and gone by 2.2 s.
    world.seconds(1.9f);
    EXPECT_TRUE(ref);
    world.seconds(0.3f);
    EXPECT_FALSE(ref);
}

TEST_F(Odds, TimedRemoverWithEffectCreatesItAndDisablesTheBox) {
    GameObject& go = world.make<BoxCollider, DestroyObjectC>("Corpse");
    go.transform().setPosition({1, 2, 3});
    go.transform().setEulerAngles({0, 10, 0});
    auto& d = *go.getComponent<DestroyObjectC>();
    d.duration = 0.5f;
    d.DestroyEffect = {"Smoke"};
    Ref<GameObject> ref = &go;
    world.seconds(0.6f);
    GameObject* fx = world.engine.find("SmokeRoot");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->transform().position(), (Vec3{1, 2, 3}));
    // The corpse is turned by 10 degrees and the template by 90, so 90 shows that only the
    // position is taken from the corpse.
    EXPECT_NEAR(fx->transform().eulerAngles().y, 90, 0.01) << "the effect keeps its template's rotation";
    EXPECT_FALSE(go.getComponent<BoxCollider>()->enabled());
    // The effect comes at 0.5 s and the object goes about 3 s later: it is still there at 3.4 s
    // and gone by 3.7 s.
    world.seconds(2.8f);
    EXPECT_TRUE(ref);
    world.seconds(0.3f);
    EXPECT_FALSE(ref);
}

TEST_F(Odds, DeathBodyFallsAndRestartGivesItTheFullDurationAgain) {
    GameObject& go = world.make<Rigidbody, DestroyObjectC>("Body");
    go.setTag("DeathBody");
    auto& body = *go.getComponent<Rigidbody>();
    // The body starts out held in place, so the fall shows as both flags changing.
    body.isKinematic = true;
    body.useGravity = false;
    auto& d = *go.getComponent<DestroyObjectC>();
    d.duration = 1;
    world.seconds(0.8f);
    d.DestroyEnemy(false);
    // By the next check 1.6 s have passed in all, more than the duration of 1, but only 0.8 s
    // since this restart. The body must therefore still be held, and it falls in the 0.3 s that
    // follow.
    d.DestroyEnemy(true);
    world.seconds(0.8f);
    EXPECT_TRUE(body.isKinematic) << "the restart put the count back to 0";
    world.seconds(0.3f);
    EXPECT_FALSE(body.isKinematic);
    EXPECT_TRUE(body.useGravity);
    Ref<GameObject> ref = &go;
    // The check comes about 5.9 s after the restart and the next one at 6.2 s, so the body stays
    // for some five seconds after it begins to fall.
    world.seconds(4.8f);
    EXPECT_TRUE(ref);
    world.seconds(0.3f);
    EXPECT_FALSE(ref);
}

TEST_F(Odds, RespawnerWithoutPointsRemovesItselfAndCreatesNothing) {
    auto& r = world.make("Spawner").addComponent<RespawnMonsterC>();
    r.enemy = {"Wolf"};
    r.delay = 1;
    Ref<GameObject> ref = &r.gameObject();
    world.seconds(1.9f);
    EXPECT_TRUE(ref);
    world.seconds(0.2f);
    EXPECT_FALSE(ref);
    // Both names are counted, so a wolf would be noticed whether or not it had been renamed.
    EXPECT_EQ(count("Wolf"), 0u);
    EXPECT_EQ(count("WolfRoot"), 0u);
}

TEST_F(Odds, RespawnerCreatesTheEnemyNearAPointThenGoes) {
    GameObject& point = world.make("P");
    // The point is found by its tag: pointName says "Den" while the object itself is called "P".
    point.setTag("Den");
    point.transform().setPosition({10, 1, -4});
    point.transform().setEulerAngles({0, 45, 0});
    auto& r = world.make("Spawner").addComponent<RespawnMonsterC>();
    r.enemy = {"Wolf"};
    r.pointName = "Den";
    r.delay = 0.5f;
    r.randomPoint = 3;
    Ref<GameObject> ref = &r.gameObject();
    world.seconds(1.4f);
    EXPECT_EQ(count("Wolf"), 0u) << "nothing before 1.5 s";
    world.seconds(0.2f);
    ASSERT_EQ(count("Wolf"), 1u) << "named after the template";
    GameObject* wolf = world.engine.find("Wolf");
    ASSERT_NE(wolf, nullptr);
    const Vec3 at = wolf->transform().position();
    // The random offset adds 0 to 3 on x and on z and leaves the height alone: from (10, 1, -4)
    // the wolf lands between 10 and 13 on x and between -4 and -1 on z.
    EXPECT_GE(at.x, 10.f);
    EXPECT_LE(at.x, 13.f);
    EXPECT_FLOAT_EQ(at.y, 1.f);
    EXPECT_GE(at.z, -4.f);
    EXPECT_LE(at.z, -1.f);
    // The point's 45 degrees replace the 90 of the template.
    EXPECT_NEAR(wolf->transform().eulerAngles().y, 45, 0.01);
    EXPECT_TRUE(ref);
    // The spawner outlives its wolf for a moment: it is still there at 1.6 s and gone by 2.2 s,
    // without making a second one.
    world.seconds(0.6f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(count("Wolf"), 1u);
}

TEST_F(Odds, TeleporterSendsMountsAwayAndLoadsTheMapUnlessThePlayerIsFrozen) {
    SceneRequests requests;
    world.engine.setService<SceneControl>(&requests);
    GameObject& dog = world.make<BoxCollider, StatusC>("Dog");
    dog.setTag("Player");
    GameObject& horse = world.make<Receiver>("Horse");
    horse.setTag("Mount");
    auto& tp = world.make("Gate").addComponent<TeleporterC>();
    tp.teleportToMap = "Forest";
    tp.spawnPointName = "FromTown";
    struct Case {
        bool frozen, allowMount;
        bool goes;
    };
    // A frozen player is held back only while allowMountEnter is off. With it on, the teleport
    // goes ahead in spite of the freeze.
    for (Case k : {Case{true, false, false}, Case{true, true, true}, Case{false, false, true}}) {
        requests.names.clear();
        horse.getComponent<Receiver>()->got = 0;
        dog.getComponent<StatusC>()->spawnPointName.clear();
        GlobalConditionC::freezePlayer = k.frozen;
        tp.allowMountEnter = k.allowMount;
        // Called directly, so the cases need neither a physics world nor an overlap.
        tp.OnTriggerEnter(*dog.getComponent<BoxCollider>());
        EXPECT_EQ(requests.names, k.goes ? std::vector<std::string>{"Forest"} : std::vector<std::string>{});
        EXPECT_EQ(horse.getComponent<Receiver>()->got, k.goes ? 1 : 0);
        EXPECT_EQ(dog.getComponent<StatusC>()->spawnPointName, k.goes ? "FromTown" : "");
    }
    GlobalConditionC::freezePlayer = false;
    requests.names.clear();
    GameObject& wolf = world.make<BoxCollider>("Wolf");
    tp.OnTriggerEnter(*wolf.getComponent<BoxCollider>());
    EXPECT_TRUE(requests.names.empty()) << "only the player teleports";
    // The recorder is a local and dies before the fixture's world, so the service pointer is
    // cleared to keep the engine from holding a dangling one.
    world.engine.setService<SceneControl>(nullptr);
}

TEST(HealthBar1, MaxLevelFiveGivesLevelsOneToFourAddingTenToFortyHealth) {
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        TestWorld w(seed);
        GameObject& wolf = w.make<StatusC>("Wolf");
        auto& s = *wolf.getComponent<StatusC>();
        s.maxHealth = 50;
        // Starting below the maximum shows that the level-up also fills the health: level 3 gives
        // a maximum of 80 and a health of 80.
        s.health = 20;
        GameObject& bar = w.make<HealthBar1>("Bar", &wolf.transform());
        bar.getComponent<HealthBar1>()->MaxLevel = 5;
        w.frames(1);
        const int level = bar.getComponent<HealthBar1>()->level;
        seen.insert(level);
        EXPECT_EQ(s.level, level);
        EXPECT_EQ(s.maxHealth, 50 + 10 * level);
        EXPECT_EQ(s.health, s.maxHealth);
        EXPECT_EQ(s.atk, level);
    }
    // Sixty seeds are enough to meet each level. The upper bound is exclusive, so 5 itself never
    // comes up.
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
}

TEST(HealthBar1, LevelOneBelowTwoAndSliderEasesOnlyWhileHurt) {
    // Neither maximum leaves a range to draw from, and both fall back to level 1. That level still
    // adds its 10 health, taking 90 to 100.
    for (int max : {1, 0}) {
        TestWorld w;
        GameObject& wolf = w.make<StatusC, HealthBar1, Image, Text>("Wolf");
        auto& hb = *wolf.getComponent<HealthBar1>();
        hb.MaxLevel = max;
        hb._healthSlider = wolf.getComponent<Image>();
        hb.LevelText = wolf.getComponent<Text>();
        auto& s = *wolf.getComponent<StatusC>();
        s.maxHealth = s.health = 90;
        w.frames(1);
        EXPECT_EQ(hb.level, 1);
        EXPECT_EQ(wolf.getComponent<Text>()->text, "1");
        EXPECT_EQ(s.maxHealth, 100);
        w.frames(5);
        EXPECT_FLOAT_EQ(wolf.getComponent<Image>()->fillAmount, 1.f) << "unhurt: left alone";
        s.health = 50;
        w.frames(1);
        // Health 50 of 100 leaves a gap of 0.5. One frame of 0.02 s closes 2.5 * 0.02, or a
        // twentieth, of it, so the fill drops by 0.025 to 0.975.
        EXPECT_NEAR(wolf.getComponent<Image>()->fillAmount, 1 - 0.5 * 2.5 * 0.02, 1e-5);
        // Each frame leaves 95 percent of the remaining gap, so after 400 frames the difference
        // from 0.5 is far below the tolerance.
        w.frames(400);
        EXPECT_NEAR(wolf.getComponent<Image>()->fillAmount, 0.5, 1e-3);
    }
}

TEST(CreatureHealthBar, FillFollowsTheCreatureAboveItInTheSameFrame) {
    TestWorld w;
    GameObject& wolf = w.make<StatusC>("Wolf");
    // The canvas is a child of the wolf and has no StatusC of its own, so the bar takes its
    // numbers from the creature above it.
    GameObject& canvas = w.make<CreatureHealthBar>("HealthCanvas", &wolf.transform());
    auto& fill = w.make("Fill", &canvas.transform()).addComponent<Image>();
    auto& bar = *canvas.getComponent<CreatureHealthBar>();
    auto& s = *wolf.getComponent<StatusC>();
    s.maxHealth = 80;
    s.health = 80;
    w.frames(1);
    EXPECT_FLOAT_EQ(fill.fillAmount, 1) << "no bar set: nothing happens";
    bar.bar = &fill;
    // Besides plain fractions such as 20 of 80, the table covers the edges: negative health and a
    // capacity of 0 both read as empty, and health above capacity reads as full.
    const struct {
        int health, capacity;
        float fill;
    } cases[] = {{80, 80, 1}, {20, 80, 0.25f}, {0, 80, 0}, {-5, 80, 0}, {10, 0, 0}, {90, 80, 1}};
    for (const auto& c : cases) {
        s.health = c.health;
        s.maxHealth = c.capacity;
        w.frames(1);
        EXPECT_FLOAT_EQ(fill.fillAmount, c.fill) << c.health << " of " << c.capacity;
    }
}

TEST_F(Odds, PlayerDisplayEasesHealthAtOnePerSecondAndFollowsMana) {
    GameObject& dog = world.make<StatusC, HealthBarCanvasC>("Dog");
    auto& s = *dog.getComponent<StatusC>();
    s.maxHealth = 200;
    s.health = 200;
    s.maxMana = 80;
    s.mana = 80;
    s.level = 3;
    s.exp = 25;
    s.maxExp = 100;
    auto& hud = *dog.getComponent<HealthBarCanvasC>();
    // The bars are created inactive, so finding one active after the first frame shows that the
    // display switched it on.
    auto image = [&](const char* name, bool active) {
        GameObject& go = world.make<Image>(name);
        go.setActive(active);
        return Ref<Image>(go.getComponent<Image>());
    };
    auto text = [&](const char* name) { return Ref<Text>(world.make<Text>(name).getComponent<Text>()); };
    hud.hpBar = image("Hp", false);
    hud.mpBar = image("Mp", false);
    hud.expBar = image("Exp", false);
    hud.hpText = text("HpT");
    hud.mpText = text("MpT");
    hud.expText = text("ExpT");
    hud.LevelNo = text("Lv");
    world.frames(1);
    EXPECT_TRUE(hud.hpBar->gameObject().activeSelf()) << "the bars are shown on start";
    EXPECT_EQ(hud.stat.get(), &s) << "the player is the display's own object when unset";
    EXPECT_EQ(hud.LevelNo->text, "3");
    EXPECT_FLOAT_EQ(hud.expBar->fillAmount, 0.25f);
    EXPECT_EQ(hud.expText->text, "25/100");
    s.health = 100;
    // The label cuts 20.7 down to 20, while the fill uses the exact value, 20.7 / 80.
    s.mana = 20.7f;
    // With the time scale at 0, scaled time stands still, so movement of the bar can come only
    // from unscaled time. In 0.25 s the fill goes from 1 to 0.75, half of the way to its target of
    // 0.5.
    world.engine.time().timeScale = 0;
    world.seconds(0.25f);
    EXPECT_NEAR(hud.hpBar->fillAmount, 0.75, 0.02) << "unscaled time moves it while paused";
    EXPECT_NEAR(hud.mpBar->fillAmount, 20.7 / 80, 1e-5);
    EXPECT_EQ(hud.hpText->text, "100/200");
    EXPECT_EQ(hud.mpText->text, "20/80");
    world.seconds(1);
    EXPECT_FLOAT_EQ(hud.hpBar->fillAmount, 0.5f) << "stops at the target";
    s.mana = 120;
    world.frames(1);
    EXPECT_NEAR(hud.mpBar->fillAmount, 20.7 / 80, 1e-5) << "mana above capacity leaves the fill where it was";
    s.maxMana = 0;
    s.maxExp = 0;
    world.frames(1);
    hud.UpdateExp();
    EXPECT_FLOAT_EQ(hud.mpBar->fillAmount, 0.f) << "no capacity reads as empty, not a division by 0";
    EXPECT_FLOAT_EQ(hud.expBar->fillAmount, 0.f);
}

TEST(ShowEnemyHealth, ShowsTheLastHitForItsDurationAndDrawsTheBarByPercent) {
    TestWorld w;
    auto& bar = *w.make<ShowEnemyHealthC>("Gui").getComponent<ShowEnemyHealthC>();
    bar.screenWidth = 1000;
    GameObject& wolf = w.make<StatusC>("Wolf");
    w.frames(1);
    wolf.getComponent<StatusC>()->maxHealth = 120;
    wolf.getComponent<StatusC>()->health = 37;
    EXPECT_FLOAT_EQ(bar.hpBarWidth, 180.f);
    EXPECT_FALSE(bar.drawn.visible);
    bar.GetHP(120, &wolf, "Grey wolf");
    w.frames(1);
    EXPECT_TRUE(bar.drawn.visible);
    EXPECT_EQ(bar.hp, 37);
    // The 200 wide border is centred on the screen: (1000 - 200) / 2 gives 400.
    EXPECT_EQ(bar.drawn.border, (GuiRect{400, 30, 200, 26}));
    // 37 of 120 is 30.8 percent, cut to a whole 30. At 1.8 units per percent of the 180 wide bar
    // the width is 54.
    EXPECT_EQ(bar.drawn.bar, (GuiRect{400, 28, 1.8f * 30, 20})) << "37 of 120 is 30 percent";
    EXPECT_EQ(bar.drawn.label, (GuiRect{410, 28, 180, 20}));
    EXPECT_EQ(bar.drawn.name, "Grey wolf");
    w.seconds(5);
    bar.GetHP(120, &wolf, "Grey wolf");
    // By now 11.5 s have passed since the first hit but only 6.5 s since the second. The bar stays
    // up for about 7 s after a hit, so it would be hidden already had the second one not restarted
    // the count.
    w.seconds(6.5f);
    EXPECT_TRUE(bar.show) << "a new hit restarts the timer";
    w.engine.destroy(wolf);
    w.frames(2);
    EXPECT_EQ(bar.hp, 0) << "a gone enemy reads 0";
    w.seconds(0.6f);
    EXPECT_FALSE(bar.show);
    EXPECT_FALSE(bar.drawn.visible);
    // Zero capacity together with a null enemy must not lead to a division by zero or a read
    // through the null pointer.
    bar.GetHP(0, nullptr, "");
    w.frames(1);
    EXPECT_FLOAT_EQ(bar.drawn.bar.width, 0.f) << "no capacity draws an empty bar";
}

TEST(HealthBarC, DrawsBarsByPercentAtTheirPlaces) {
    TestWorld w;
    GameObject& dog = w.make<StatusC, HealthBarC>("Dog");
    w.frames(1);
    auto& s = *dog.getComponent<StatusC>();
    s.maxHealth = 300;
    s.health = 100;
    s.maxMana = 0;
    s.mana = 5.9f;
    s.exp = 1;
    s.maxExp = 2;
    s.level = 7;
    w.frames(1);
    const auto& d = dog.getComponent<HealthBarC>()->drawn;
    EXPECT_EQ(d.frame, (GuiRect{20, 20, 310, 115}));
    // Percentages are cut to whole numbers before they become widths: 100 of 300 gives 33, and at
    // 1.6 units per percent the bar is 52.8 wide.
    EXPECT_EQ(d.hpBar, (GuiRect{152, 48, 1.6f * 33, 19}));
    // A mana capacity of 0 gives a bar of width 0, while the label still shows the numbers, with
    // 5.9 cut to 5.
    EXPECT_EQ(d.mpBar, (GuiRect{152, 71, 0, 19}));
    EXPECT_EQ(d.expBar, (GuiRect{152, 94, 1.6f * 50, 8}));
    EXPECT_EQ(d.level, "7");
    EXPECT_EQ(d.hpLabel, "100/300");
    EXPECT_EQ(d.mpLabel, "5/0");
}

// With a presenter the same rectangles and labels reach the frame's picture.
TEST(HealthBarC, PaintsIntoTheFramesDrawList) {
    TestWorld w;
    Presenter presenter(w.engine);
    GameObject& dog = w.make<StatusC, HealthBarC>("Dog");
    w.frames(2);
    const auto& draw = presenter.snapshot().draw;
    const auto& d = dog.getComponent<HealthBarC>()->drawn;
    // Rectangles are compared exactly, so the display's coordinates must reach the draw list
    // without being scaled or shifted.
    auto has = [&](const GuiRect& r) {
        return std::any_of(draw.begin(), draw.end(), [&](const DrawCommand& c) { return c.rect == r; });
    };
    EXPECT_TRUE(has(d.frame));
    EXPECT_TRUE(has(d.hpBar));
    EXPECT_TRUE(
        std::any_of(draw.begin(), draw.end(), [&](const DrawCommand& c) { return c.text == d.hpLabel; }));
}

TEST(SwitchAimMode, KeyPTogglesTheCameraBetweenNormalAndRaycast) {
    TestWorld w;
    ScriptedInputSource keys;
    Input input(w.engine, &keys);
    auto& cam = *w.make<ARPGcameraC>("Cam").getComponent<ARPGcameraC>();
    GameObject& dog = w.make<SwitchAimModeC>("Dog");
    GameObject& zoom = w.make("Zoom");
    auto& sw = *dog.getComponent<SwitchAimModeC>();
    sw.zoomPoint = &zoom;
    w.frames(1);
    keys.tapKey(KeyCode::P);
    w.frames(1);
    EXPECT_EQ(sw.aiming, AimType::Raycast);
    EXPECT_EQ(cam.target.get(), &zoom);
    EXPECT_FLOAT_EQ(cam.targetHeight, 1.2f);
    EXPECT_TRUE(cam.lockOn);
    // The tap must count once. If it were seen again in the next frames, the mode would flip back.
    w.frames(2);
    EXPECT_EQ(sw.aiming, AimType::Raycast) << "holding nothing changes nothing";
    keys.tapKey(KeyCode::P);
    w.frames(1);
    EXPECT_EQ(sw.aiming, AimType::Normal);
    EXPECT_EQ(cam.target.get(), &dog);
    EXPECT_FLOAT_EQ(cam.targetHeight, 1.6f);
    EXPECT_FALSE(cam.lockOn);
    // With the zoom point gone, switching to Raycast has nowhere to move the camera, so it has to
    // stay on the dog and not lose its target.
    sw.zoomPoint.reset();
    sw.SetAimMode(AimType::Raycast);
    EXPECT_EQ(cam.target.get(), &dog) << "without a zoom point the camera keeps its target";
}

TEST(SwitchAimMode, KeyPSwitchesTheAttackControllersAiming) {
    TestWorld w;
    ScriptedInputSource keys;
    Input input(w.engine, &keys);
    GameObject& camObject = w.make<ARPGcameraC>("Cam");
    auto& cam = *camObject.getComponent<ARPGcameraC>();
    GameObject& dog = w.make("Dog");
    GameObject& zoom = w.make("Zoom", &dog.transform());
    auto& attack = dog.addComponent<AttackTriggerC>();
    attack.Maincam = &camObject;
    attack.cameraZoomPoint = &zoom;
    // No zoom point is set on the switch itself, so the one the camera ends up on has to come from
    // the attack controller.
    dog.addComponent<SwitchAimModeC>();
    w.frames(1);
    ASSERT_EQ(attack.aimingType, AimType::Normal);
    keys.tapKey(KeyCode::P);
    w.frames(1);
    EXPECT_EQ(attack.aimingType, AimType::Raycast) << "the attack point now follows the crosshair";
    EXPECT_EQ(cam.target.get(), &zoom) << "the controller's zoom point";
    // Frames between the two taps keep them apart as separate presses.
    w.frames(2);
    keys.tapKey(KeyCode::P);
    w.frames(1);
    EXPECT_EQ(attack.aimingType, AimType::Normal);
    EXPECT_EQ(cam.target.get(), &dog);
}

}  // namespace
}  // namespace pb::game
