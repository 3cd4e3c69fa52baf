/*
 * Feeds stick, button and run-toggle input to the dog and checks the direction, speed and jumps
 * that its input controller asks of the motor. Input is set first and frames are run afterwards,
 * because the controller acts on it during a frame. Direction is read from the motor, while speed
 * is also measured from the distance covered, so the whole path from stick to movement is tested.
 */
#include "game/combat/player/player_input_controller_c.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/combat/status_c.h"
#include "game/combat/movement_world.h"

namespace pb::game {
namespace {

using test::MovementWorld;

TEST(PlayerInputControllerC, StickAsksForTheSquareOfItsReachAlongTheDogsFacing) {
    MovementWorld w;
    w.dog.transform().setRotation(Quat::angleAxis(90, Vec3::up()));  // facing +x
    struct Case {
        float v, asked;
    } cases[] = {{1, 1}, {0.5f, 0.25f}, {-0.5f, -0.25f}, {0.2f, 0.04f}, {0, 0}, {1.5f, 1}};
    for (const Case& c : cases) {
        w.stick(c.v);
        w.frames(2);
        const Vec3 asked = w.motor.GetDirection();
        EXPECT_NEAR(asked.x, c.asked, 1e-4f) << c.v;
        EXPECT_NEAR(asked.z, 0, 1e-4f) << c.v;
        EXPECT_NEAR(asked.y, 0, 1e-4f) << c.v;
    }
    // The last case left the stick at 1.5, so the expected length is the capped 1 rather than 0.
    w.source.setAxis("Horizontal", 1);
    w.frames(2);
    EXPECT_NEAR(w.motor.GetDirection().length(), 1, 1e-4f) << "the sideways axis never moves the dog";
}

TEST(PlayerInputControllerC, StickAndRunToggleSetTheWalkingSpeed) {
    struct Case {
        bool running;
        // Speed is the top speed times the squared stick. Running forward at 0.5 gives 12 * 0.25 =
        // 3, but at 0.4 the walking top speed applies, 6 * 0.16. The back speed of 4 counts while
        // running: -0.5 gives 4 * 0.25 = 1.
        float v, speed;
    } cases[] = {
        {false, 1, 6}, {false, -1, 6},   {false, 0.5f, 1.5f}, {true, 1, 12},
        {true, -1, 4}, {true, -0.5f, 1}, {true, 0.5f, 3},     {true, 0.4f, 6 * 0.16f},
    };
    for (const Case& c : cases) {
        MovementWorld w;
        w.player.walkBackSpeed = 4;
        w.dog.transform().setRotation(Quat::angleAxis(90, Vec3::up()));
        w.settle();
        RunToggle::isRunning = c.running;
        w.stick(c.v);
        // The dog gets 1.2 s to reach a steady speed, so that the half second measured next holds
        // no acceleration.
        w.seconds(1.2f);
        const Vec3 from = w.position();
        w.seconds(0.5f);
        const Vec3 moved = w.position() - from;
        EXPECT_NEAR(moved.x / 0.5f, std::copysign(c.speed, c.v), 0.12f) << c.running << " " << c.v;
        EXPECT_NEAR(moved.z, 0, 0.01f);
        EXPECT_NEAR(w.horizontalSpeed(), c.speed, 0.12f) << c.running << " " << c.v;
    }
}

TEST(PlayerInputControllerC, SecondJumpLiftsAtEightForAQuarterSecondAndAThirdDoesNothing) {
    MovementWorld w;
    w.player.doubleJump = true;
    w.settle();
    w.source.tapButton("Jump");
    w.seconds(0.3f);
    ASSERT_TRUE(w.motor.IsJumping());

    w.source.tapButton("Jump");
    ASSERT_TRUE(w.runUntil([&] { return w.player.airJump; }, 0.1f));
    EXPECT_TRUE(w.motor.freezeGravity);
    const float from = w.height();
    const double start = w.engine.time().time;
    ASSERT_TRUE(w.runUntil([&] { return !w.player.airJump; }, 1));
    EXPECT_NEAR(w.engine.time().time - start, 0.25, 0.02);
    // With gravity held off the lift is even: 8 units a second for 0.25 s is 2 units. The
    // tolerance is a little more than the 0.13 covered in one frame.
    EXPECT_NEAR(w.height() - from, 8 * 0.25f, 0.15f);
    EXPECT_FALSE(w.motor.freezeGravity);

    const float top = w.height();
    w.source.tapButton("Jump");
    bool liftedAgain = false;
    // The flag is sampled before each frame over twenty frames, since a lift that began and ended
    // between two distant checks would be missed.
    for (int i = 0; i < 20; ++i, w.frames()) liftedAgain = liftedAgain || w.player.airJump;
    EXPECT_FALSE(liftedAgain);
    EXPECT_LT(w.height(), top) << "falling on";

    ASSERT_TRUE(w.runUntil([&] { return w.motor.IsGrounded(); }));
    w.frames(2);
    EXPECT_FALSE(w.player.airMove) << "landing gives the double jump back";
}

TEST(PlayerInputControllerC, NoDoubleJumpWithoutTheSwitchOrOnTheGround) {
    for (bool inAir : {true, false}) {
        MovementWorld w;
        w.settle();
        // Each pass lacks exactly one condition: in the air the switch is off, and with the switch
        // on the dog stands on the ground, where the tap is an ordinary jump.
        w.player.doubleJump = !inAir;
        if (inAir) {
            w.source.tapButton("Jump");
            w.seconds(0.3f);
        }
        w.source.tapButton("Jump");
        bool lifted = false;
        for (int i = 0; i < 10; ++i, w.frames()) lifted = lifted || w.player.airJump;
        EXPECT_FALSE(lifted) << inAir;
    }
}

TEST(PlayerInputControllerC, MainModelComesFromTheStatusWhenUnset) {
    MovementWorld w;
    GameObject& model = w.engine.createObject("Model", &w.dog.transform());
    w.dog.addComponent<StatusC>().mainModel = &model;
    w.frames();
    EXPECT_EQ(w.player.mainModel.get(), &model);
    EXPECT_EQ(w.player.motor.get(), &w.motor);
    EXPECT_EQ(w.player.controller.get(), &w.controller);
}

}  // namespace
}  // namespace pb::game
