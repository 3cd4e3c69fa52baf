/*
 * Drives an AIController frame by frame on a nav mesh and reads back its public fields, animator
 * flags, sounds, agent and spawned objects. The fixture builds the world; a test lays the mesh
 * with field() or ground(), makes a creature with robot(), adjusts its fields and runs a frame
 * before giving orders. PassTransform starts a chase, which turns into an attack within
 * AttackDistance; without a player a robot free to wander alternates between idling (state 0) and
 * walking (state 1). Time advances at 60 frames a second, so frame counts stand for durations.
 */
#include "game/combat/creatures/ai_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_source_box.h"
#include "platform/navigation/navigation_world.h"
#include "platform/scene/content_library.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/minimap_marker.h"
#include "test_world.h"

namespace pb::game {
namespace {

// Flags to read back, and a state per trigger so that a fired trigger shows as the state.
std::shared_ptr<const AnimatorController> robotController() {
    // A fired trigger moves the animator from any state into the state of the same name, and no
    // transition leads back out, so currentStateName still shows it when a test looks a frame
    // later. The bool parameters appear in no condition: they are there to be read back with
    // getBool.
    static const char* text = R"({
        "parameters": [{"name": "Follow", "type": "bool"}, {"name": "Walk", "type": "bool"},
                       {"name": "Idle", "type": "bool"}, {"name": "Attack0", "type": "trigger"},
                       {"name": "Attack1", "type": "trigger"}, {"name": "Dead", "type": "trigger"},
                       {"name": "Hit", "type": "trigger"}],
        "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Attack0", "length": 1},
                   {"name": "Attack1", "length": 1}, {"name": "Dead", "length": 1, "loop": true},
                   {"name": "Hit", "length": 1}],
        "defaultState": "Idle",
        "transitions": [
            {"from": "Any", "to": "Dead", "conditions": [{"parameter": "Dead", "mode": "if"}]},
            {"from": "Any", "to": "Attack0", "conditions": [{"parameter": "Attack0", "mode": "if"}]},
            {"from": "Any", "to": "Attack1", "conditions": [{"parameter": "Attack1", "mode": "if"}]},
            {"from": "Any", "to": "Hit", "conditions": [{"parameter": "Hit", "mode": "if"}]}]})";
    std::vector<std::string> errors;
    auto c = AnimatorController::parse(text, "robot", errors);
    EXPECT_TRUE(c) << (errors.empty() ? "" : errors.front());
    return c;
}

NavigationOptions coarse() {
    NavigationOptions o;
    o.settings.cellSize = 0.5f;
    return o;
}

// A nav mesh of boxes, the player as a plain object and a projectile template on disk.
class RobotWorld : public ::testing::Test {
  protected:
    // root() runs inside the initializer list: it reads w.dataDir and creates the templates folder
    // before the stream below writes Laser.json, since ofstream creates no directories.
    RobotWorld() : content(root()), loader(w.engine, content), scenes(w.engine, loader) {
        std::ofstream(content.root() / "templates" / "Laser.json")
            << R"({"template": "Laser", "object": {"name": "Laser"}})";
        player = &w.engine.createObject("Dog");
        player->setTag("Player");
        player->transform().setPosition({0, 0, 40});
    }
    std::filesystem::path root() {
        auto r = w.dataDir.path() / "content";
        std::filesystem::create_directories(r / "templates");
        return r;
    }
    void ground(Vec3 at, Vec3 size, float top = 0, int area = kNavAreaWalkable) {
        GameObject& go = w.engine.createObject("Ground");
        // Places the box by its upper face, so at.y is ignored: top 10 with a height of 1 puts the
        // centre at 9.5.
        go.transform().setPosition({at.x, top - size.y / 2, at.z});
        auto& box = go.addComponent<NavMeshSourceBox>();
        box.size = size;
        box.area = area;
    }
    void field() {
        ground({0, 0, 0}, {120, 1, 120});
        ASSERT_TRUE(nav.buildFromScene());
    }
    // Returns the new robot and points agent, anim and sound at its components. A second call
    // redirects them, so checks through these pointers apply to the latest robot.
    AIController& robot(Vec3 at = {0, 0, 0}) {
        GameObject& go = w.engine.createObject("Robot");
        go.transform().setPosition(at);
        agent = &go.addComponent<NavMeshAgent>();
        anim = &go.addComponent<Animator>();
        anim->setController(robotController());
        sound = &go.addComponent<AudioSource>();
        auto& ai = go.addComponent<AIController>();
        ai.Aggressive = true;
        ai.moveFreely = true;
        ai.AttackDistance = 10;
        ai.walkSpeed = 2;
        ai.runSpeed = 6;
        ai.RoboSounds = {"Beep"};
        ai.DeathSoundClip = "Crash";
        ai.HurtSound = "Clank";
        // The 1.5 is what c_time holds right after the attack begins; it then counts down in
        // seconds.
        ai.Attacks.push_back({{"Laser"}, {}, 1.5f});
        for (int i = 0; i < 2; ++i) {
            GameObject& muzzle = w.engine.createObject("Muzzle" + std::to_string(i), &go.transform());
            muzzle.transform().setLocalPosition({i == 0 ? -1.f : 1.f, 1, 0});
            muzzle.transform().setLocalRotation(Quat::euler({0, i == 0 ? -10.f : 10.f, 0}));
            ai.Attacks[0].spawnPoints.push_back(&muzzle);
        }
        return ai;
    }
    std::vector<GameObject*> shots() {
        std::vector<GameObject*> out;
        // Looks at root objects, so it finds projectiles spawned without a parent, in the order
        // the engine lists them. The OnAttack test relies on that order matching spawnPoints.
        for (GameObject* go : w.engine.rootObjects(w.engine.activeSceneId()))
            if (go->name() == "Laser") out.push_back(go);
        return out;
    }
    // Gives the cosine of the angle between the robot's forward and the horizontal direction to
    // the point: 1 is straight at it, 0 is sideways, -1 is behind. The 0.999 used by the tests
    // allows about 2.6 degrees. The point must not lie straight above or below the robot, where
    // the flattened direction has no length.
    float yawTo(const AIController& ai, const Vec3& at) const {
        const Vec3 f = ai.transform().forward();
        Vec3 to = at - ai.transform().position();
        to.y = 0;
        return dot(f, to.normalized());
    }

    // w comes first because members are built in declaration order: root() needs its data folder,
    // and nav, loader and scenes take its engine. They are also destroyed before it.
    test::TestWorld w;
    NavigationWorld nav{w.engine, coarse()};
    ContentLibrary content;
    SceneLoader loader;
    SceneManager scenes;
    GameObject* player = nullptr;
    NavMeshAgent* agent = nullptr;
    Animator* anim = nullptr;
    AudioSource* sound = nullptr;
};

TEST_F(RobotWorld, StayIdleNeverWandersButStillChases) {
    field();
    for (bool stayIdle : {false, true}) {
        SCOPED_TRACE(stayIdle ? "StayIdle" : "free");
        AIController& ai = robot({-20, 0, -20});
        ai.StayIdle = stayIdle;
        ai.idleTime = 1;
        w.frames(1);
        EXPECT_EQ(ai.state, 0);
        EXPECT_TRUE(anim->getBool("Idle"));
        bool wandered = false;
        // 300 frames are 5 s, five times idleTime, so a free robot has ample time to start a walk.
        for (int i = 0; i < 300; ++i) {
            w.frames(1);
            wandered = wandered || ai.state == 1;
        }
        EXPECT_EQ(wandered, !stayIdle);
        if (stayIdle) {
            EXPECT_TRUE(agent->isStopped());
            EXPECT_FALSE(agent->hasPath());
        }

        // PassTransform takes effect at once: state, flags and sound are checked before another
        // frame runs.
        ai.PassTransform(player);
        EXPECT_EQ(ai.state, 3);
        EXPECT_TRUE(ai.isFollowing);
        EXPECT_TRUE(anim->getBool("Follow"));
        EXPECT_FALSE(anim->getBool("Idle"));
        EXPECT_EQ(sound->lastPlayed(), "Beep");
        const float before = distance(ai.transform().position(), player->transform().position());
        w.seconds(1);
        const float after = distance(ai.transform().position(), player->transform().position());
        EXPECT_NEAR(before - after, ai.runSpeed, 0.5f) << "runs straight at the player";
        w.engine.destroyImmediate(ai.gameObject());
    }
}

// Walks through the distances with AttackDistance 10: at 10 the robot attacks, at 12 it stands and
// turns, at 16 it runs. The slack ends at 15, so 12 falls inside it and 16 outside.
TEST_F(RobotWorld, AttacksAtExactlyAttackDistanceAndOnlyTurnsWithinTheSlack) {
    field();
    AIController& ai = robot();
    w.frames(1);
    player->transform().setPosition({0, 0, 10});
    ai.PassTransform(player);
    w.frames(1);
    EXPECT_TRUE(ai.isAttacking) << "a player exactly at AttackDistance is attacked";
    EXPECT_FALSE(ai.isFollowing);
    EXPECT_TRUE(agent->isStopped());
    EXPECT_EQ(anim->currentStateName(), "Attack0");
    EXPECT_NEAR(ai.c_time, 1.5f, 0.02f);

    // While the attack runs and after it, a player inside the slack is only faced.
    player->transform().setPosition({12, 0, 0});
    const Vec3 at = ai.transform().position();
    w.seconds(3);
    EXPECT_FALSE(ai.isAttacking);
    EXPECT_FALSE(ai.isFollowing);
    EXPECT_GT(yawTo(ai, player->transform().position()), 0.999f);
    EXPECT_LT(distance(ai.transform().position(), at), 0.001f) << "it turned without a step";

    // Beyond the slack it chases again, and on coming within reach attacks.
    player->transform().setPosition({16, 0, 0});
    w.frames(1);
    EXPECT_TRUE(ai.isFollowing);
    EXPECT_TRUE(anim->getBool("Follow"));
    // The robot has to close 6 units at 6 a second, about 1 s, and the loop allows 2 s. A frame of
    // running covers 0.1 units, which is why the distance check below accepts 0.15.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 120 && !ai.isAttacking; ++i) w.frames(1);
        return ai.isAttacking;
    }());
    EXPECT_NEAR(distance(ai.transform().position(), player->transform().position()), 10, 0.15f);
}

// Unlike the robot that had just attacked, one that is already following keeps running at 13,
// between reach and slack.
TEST_F(RobotWorld, ChasingRobotInsideTheSlackTurnsAndKeepsMoving) {
    field();
    AIController& ai = robot();
    // Starts a quarter turn away from the player, so passing the facing check after one frame
    // takes a real turn.
    ai.transform().lookAt({-10, 0, 0});
    w.frames(1);
    player->transform().setPosition({0, 0, 13});  // between 10 and 15
    ai.PassTransform(player);
    w.frames(1);
    EXPECT_GT(yawTo(ai, player->transform().position()), 0.999f);
    EXPECT_GT(ai.transform().position().z, 0.05f);
    EXPECT_FALSE(ai.isAttacking);
}

TEST_F(RobotWorld, OnAttackFiresFromEverySpawnPoint) {
    field();
    AIController& ai = robot();
    w.frames(1);
    ai.PassTransform(player);
    ai.OnAttack(0);
    std::vector<GameObject*> fired = shots();
    ASSERT_EQ(fired.size(), 2u);
    const auto& points = ai.Attacks[0].spawnPoints;
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_LT(distance(fired[i]->transform().position(), points[i]->transform().position()), 1e-4f);
        EXPECT_NEAR(fired[i]->transform().eulerAngles().y, points[i]->transform().eulerAngles().y, 0.01f);
    }
    EXPECT_TRUE(agent->isStopped());
    EXPECT_FLOAT_EQ(ai.c_time, 1.5f);
    EXPECT_TRUE(anim->getBool("Idle"));
    EXPECT_FALSE(anim->getBool("Follow"));
    // Attacks has one entry, so index 3 is out of range and must be ignored.
    ai.OnAttack(3);
    EXPECT_EQ(shots().size(), 2u) << "an unknown attack fires nothing";
}

TEST_F(RobotWorld, DetectionTakesOnlyThePlayerAndLosesItFarAfterItLeft) {
    field();
    AIController& ai = robot();
    ai.LostSightDistance = 30;
    w.frames(1);
    GameObject& sheep = w.engine.createObject("Sheep");
    ai.PassTransform(&sheep);
    EXPECT_FALSE(ai.isEnemyDetected);
    ai.PassTransform(player);
    EXPECT_EQ(ai.Player.get(), player);
    ai.ExitCollider(player);
    EXPECT_TRUE(ai.leftCollider);
    // ExitCollider sets the mark; the player is dropped on the next frame, being 200 away against
    // a LostSightDistance of 30.
    player->transform().setPosition({0, 0, 200});
    w.frames(1);
    EXPECT_FALSE(ai.isEnemyDetected);
    EXPECT_FALSE(ai.leftCollider);
    EXPECT_EQ(ai.state, 0);
    EXPECT_TRUE(anim->getBool("Idle"));
    ai.FreezeAll = true;
    ai.PassTransform(player);
    EXPECT_FALSE(ai.isEnemyDetected) << "a switched-off robot hears of nobody";
}

TEST_F(RobotWorld, TenFailedWanderSearchesIdleIt) {
    // The robot stands on a platform of its own: every point it samples (the default walkable
    // area only) lies on the ground below, which no path from the platform reaches.
    ground({0, 0, 0}, {100, 1, 100});
    ground({0, 0, 0}, {6, 1, 6}, 10, 2);
    ASSERT_TRUE(nav.buildFromScene());
    AIController& ai = robot({0, 10, 0});
    ai.Aggressive = false;
    ai.idleTime = 1;
    w.frames(1);
    // tempStoppingDist counts the failed searches: it stays 0 through the idle second, and the
    // first failure makes it 1.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 120 && ai.tempStoppingDist == 0; ++i) w.frames(1);
        return ai.tempStoppingDist == 1;
    }());
    std::vector<float> counts = {1};
    // One search a frame gives 1, 2 and so on to 9, then 0 when the tenth failure resets the
    // count: ten entries, with 9 at index 8. The limit of 12 ends the loop should the reset not
    // come.
    while (counts.size() < 12) {
        w.frames(1);
        counts.push_back(ai.tempStoppingDist);
        if (ai.tempStoppingDist == 0) break;
    }
    ASSERT_EQ(counts.size(), 10u);
    EXPECT_EQ(counts[8], 9);
    EXPECT_EQ(ai.state, 0);
    EXPECT_NEAR(ai.c_time, 1.f, 1e-4f) << "the tenth failure idles it for idleTime";
    EXPECT_TRUE(anim->getBool("Idle"));
    EXPECT_FALSE(agent->hasPath());
    w.frames(10);
    EXPECT_EQ(ai.tempStoppingDist, 0) << "no search while idle";
}

TEST_F(RobotWorld, WanderingWalkEndsCloseToItsPointOrAfterWalkTime) {
    field();
    AIController& ai = robot();
    ai.Aggressive = true;
    ai.idleTime = 0.5f;
    ai.walkSpeed = 5;
    w.frames(1);
    ASSERT_TRUE([&] {
        for (int i = 0; i < 120 && ai.state != 1; ++i) w.frames(1);
        return ai.state == 1;
    }());
    EXPECT_TRUE(anim->getBool("Walk"));
    EXPECT_TRUE(ai.startMove);
    EXPECT_LE(std::abs(ai.destPos.x), 60.f);
    EXPECT_LE(std::abs(ai.destPos.z), 60.f);
    int frames = 0;
    // The walk ends by arrival or by walkTime, whichever comes first, so the test can give just an
    // upper bound; the 600 stops a walk that does not end.
    while (ai.state == 1 && frames < 600) {
        w.frames(1);
        ++frames;
    }
    EXPECT_EQ(ai.state, 0);
    EXPECT_LE(frames, static_cast<int>(ai.walkTime * 60) + 2);
    EXPECT_FALSE(ai.startMove);
    EXPECT_TRUE(agent->isStopped());
}

// Standing off the mesh, the robot's walk is refused: it has no path and no distance left, so it
// stands in its walking state until walkTime runs out instead of taking the point as reached.
TEST_F(RobotWorld, ARobotOffTheMeshDoesNotTakeItsWanderPointAsReached) {
    field();
    AIController& ai = robot({0, 20, 0});
    ai.idleTime = 0.5f;
    ai.walkTime = 1;
    w.frames(1);
    int frames = 0;
    while (ai.state != 1 && frames < 60) {
        w.frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 2) << "it takes up wandering after idleTime";
    int walkingFrames = 0;
    while (ai.state == 1 && walkingFrames < 120) {
        w.frames(1);
        ++walkingFrames;
    }
    EXPECT_NEAR(walkingFrames, 60, 2) << "a walk of walkTime, not one that ends where it starts";
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(ai.transform().position(), (Vec3{0, 20, 0}));
    EXPECT_TRUE(w.log().contains("NavMeshAgent is not on the navigation mesh"));
}

TEST_F(RobotWorld, HurtAndDeathReactionsAndASecondKillDoesNothing) {
    field();
    AIController& ai = robot();
    GameObject& mark = w.engine.createObject("Mark", &ai.gameObject().transform());
    auto& marker = mark.addComponent<MinimapMarker>();
    w.frames(1);
    ai.HurtEnemy();
    EXPECT_EQ(sound->lastPlayed(), "Clank");
    // The sound is heard at once, but the animator takes up the Hit trigger on its next update, so
    // a frame must pass before the state is read.
    w.frames(1);
    EXPECT_EQ(anim->currentStateName(), "Hit");

    ai.PassTransform(player);
    ai.Kill_Enemy();
    EXPECT_TRUE(ai.isDead);
    EXPECT_TRUE(ai.FreezeAll);
    EXPECT_FALSE(ai.isFollowing);
    EXPECT_EQ(ai.state, 0);
    EXPECT_EQ(sound->lastPlayed(), "Crash");
    EXPECT_FALSE(anim->getBool("Follow") || anim->getBool("Walk") || anim->getBool("Idle"));
    EXPECT_TRUE(agent->isStopped());
    EXPECT_FALSE(marker.shown());
    EXPECT_FALSE(marker.enabled());
    w.frames(1);
    EXPECT_EQ(anim->currentStateName(), "Dead");

    const int plays = sound->playCount();
    // A marked value: a second Kill_Enemy that set the timer again, or a frame that counted it
    // down, would move it off 0.25.
    ai.c_time = 0.25f;
    ai.Kill_Enemy();
    ai.HurtEnemy();
    EXPECT_EQ(sound->playCount(), plays);
    EXPECT_FLOAT_EQ(ai.c_time, 0.25f) << "the second death changed nothing";
    const Vec3 at = ai.transform().position();
    w.seconds(3);
    EXPECT_EQ(ai.state, 0) << "dead, it never wanders";
    EXPECT_FLOAT_EQ(ai.c_time, 0.25f) << "nor counts down";
    EXPECT_LT(distance(ai.transform().position(), at), 1e-4f);
}

// A flying robot falls to the mesh when it dies and is gone 2.5 s after landing; one on the
// ground is gone 5 s after its death.
TEST_F(RobotWorld, DeadRobotSinksToTheMeshAndIsDestroyed) {
    struct Case {
        float offset;
        double goneBy;
    };
    field();
    // From 3 the robot sinks 10 units a second, so it lands after 0.3 s and is gone 2.5 s later,
    // at 2.8 s.
    for (Case c : {Case{3, 0.3 + 2.5}, Case{0, 5}}) {
        SCOPED_TRACE(c.offset);
        AIController& ai = robot();
        agent->setBaseOffset(c.offset);
        w.frames(1);
        // The Ref turns false once the object is destroyed, while the plain reference ai dangles
        // from then on and must not be used.
        Ref<GameObject> ref = &ai.gameObject();
        const double t0 = w.engine.time().time;
        ai.Kill_Enemy();
        w.seconds(0.15f);
        if (c.offset > 0) {
            EXPECT_NEAR(agent->baseOffset(), c.offset - 1.5f, 0.05f);
        }
        w.seconds(0.3f);
        if (c.offset > 0) {
            EXPECT_EQ(agent->baseOffset(), 0);
            EXPECT_NEAR(ai.transform().position().y, 0, 1e-4f);
        }
        while (ref && w.engine.time().time < t0 + 6) w.frames(1);
        EXPECT_FALSE(ref);
        EXPECT_NEAR(w.engine.time().time - t0, c.goneBy, 0.05);
    }
}

}  // namespace
}  // namespace pb::game
