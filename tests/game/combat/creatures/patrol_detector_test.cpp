/*
 * Follows one detector that serves two animal scripts on the same object. The detector takes its
 * radius from them, passes the player's arrival and departure on to both, and makes physics ignore
 * a collider that is not the player. Objects are moved by hand, and three frames follow each move
 * so that the trigger events arrive before the checks.
 */
#include <gtest/gtest.h>

#include "game/combat/creatures/my_patrolling_ai_script.h"
#include "game/combat/creatures/player_detector.h"
#include "game/mechanics/herd_world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace pb::game {
namespace {

using test::HerdWorld;

// One detector serving a patrolling and a herding animal; the player and a stray ball move in.
TEST(PatrolDetector, TakesTheServedRangeHandsOverThePlayerAndShutsOutEverythingElse) {
    HerdWorld w;
    w.field();
    w.bake();
    w.play(0, LevelType::Fight);
    w.movePlayer({0, 0, -40});
    GameObject& animal = w.engine.createObject("Hare");
    auto& ai = animal.addComponent<MyPatrollingAIScript>();
    ai.DetectRange = 12;
    ai.IsHerdable = true;  // stays put for a player who does not howl
    auto& herd = animal.addComponent<HerdingAnimal>();
    // The two ranges differ on purpose, so the sphere's radius tells whose range was taken.
    herd.DetectRange = 30;
    GameObject& detector = w.engine.createObject("Detector", &animal.transform());
    auto& sphere = detector.addComponent<SphereCollider>();
    sphere.isTrigger = true;
    auto& d = detector.addComponent<PlayerDetector>();
    d.AI = &ai;
    d.Herdable = &herd;
    GameObject& ball = w.engine.createObject("Ball");
    ball.transform().setPosition({0, 0, -20});
    auto& ballCollider = ball.addComponent<SphereCollider>();
    // A kinematic body stays where the test puts it instead of falling or rolling away.
    ball.addComponent<Rigidbody>().isKinematic = true;
    w.frames(3);
    EXPECT_FLOAT_EQ(sphere.radius, 12) << "the patrolling animal's range wins";
    EXPECT_TRUE(w.log().contains("P_Detrector --> Hare"));

    // Three units away is well inside the sphere of radius 12.
    ball.transform().setPosition({0, 0, 3});
    w.frames(3);
    auto* physics = w.engine.service<PhysicsWorld>();
    EXPECT_TRUE(physics->getIgnoreCollision(sphere, ballCollider)) << "a stray collider is shut out";
    EXPECT_FALSE(ai.isEnemyDetected);
    EXPECT_FALSE(herd.isEnemyDetected);

    w.movePlayer({0, 0, 5});
    w.frames(3);
    EXPECT_TRUE(ai.isEnemyDetected);
    EXPECT_TRUE(herd.isEnemyDetected);
    EXPECT_EQ(ai.Player.get(), w.player);
    EXPECT_EQ(herd.Player.get(), w.player);

    w.movePlayer({0, 0, -40});
    w.frames(3);
    EXPECT_FALSE(ai.isEnemyDetected);
    EXPECT_FALSE(herd.isEnemyDetected);
    // The herding animal also records that the player has left, besides losing sight of the
    // player.
    EXPECT_TRUE(herd.leftCollider);
}

}  // namespace
}  // namespace pb::game
