/*
 * Steps the player camera through a small movement world and checks its yaw x, pitch y, distance,
 * aim and position against worked numbers. A test builds a fresh world, adds a camera at (0, 2,
 * -5), sets input axes, tags or fields, runs some frames and reads the result. Camera and dog act
 * on each other: the camera swings round behind an idle dog, while steering turns the dog to the
 * camera's yaw. Settings that must hold from the first frame are made before it is stepped.
 */
#include "game/combat/player/arpg_camera_c.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/combat/movement_world.h"

namespace pb::game {
namespace {

using test::MovementWorld;

// With x as the first argument of atan2, +z is yaw 0 and +x is yaw 90; results run from -180 to
// 180 degrees.
float yawOf(const Transform& t) {
    Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}

ARPGcameraC& addCamera(MovementWorld& w, Quat rotation = {}) {
    GameObject& go = w.engine.createObject("Camera");
    go.transform().setPositionAndRotation({0, 2, -5}, rotation);
    return go.addComponent<ARPGcameraC>();
}

TEST(ARPGcameraC, StartTakesItsOwnYawAndPitchAndFollowsThePlayer) {
    MovementWorld w;
    ARPGcameraC& cam = addCamera(w, Quat::euler({-5, 30, 0}));
    w.frames();
    EXPECT_EQ(cam.target.get(), &w.dog) << "the object tagged Player";
    EXPECT_EQ(cam.targetBody.get(), &w.dog);
    EXPECT_NEAR(cam.x, 30, 1e-3f);
    // 355 degrees is the same angle, but it would lie far above the upper pitch limit of 70 that
    // the limits test pins.
    EXPECT_NEAR(cam.y, -5, 1e-3f) << "a camera pitched up reads as a small negative pitch";
}

TEST(ARPGcameraC, FollowsBehindTheDogAtDistanceAndHeight) {
    MovementWorld w;
    ARPGcameraC& cam = addCamera(w);
    w.dog.transform().setRotation(Quat::angleAxis(50, Vec3::up()));
    w.seconds(3);
    const Transform& t = cam.transform();
    EXPECT_NEAR(yawOf(t), 50, 0.5f) << "the camera's yaw swings round to the dog's";
    const Vec3 lookPoint = w.position() + Vec3::up() * 1.2f;
    const Vec3 behind = lookPoint - t.forward() * 4.f;
    EXPECT_LT(distance(t.position(), behind), 1e-3f);
    EXPECT_NEAR(t.forward().y, 0, 1e-5f) << "lookAngle 0 keeps the camera level";
    EXPECT_NEAR(yawOf(w.dog.transform()), 50, 0.1f) << "no steering, no turn";
}

TEST(ARPGcameraC, SteeringTurnsTheDogOnlyWithInputOrLockOn) {
    struct Case {
        float horizontal, mouseX, vertical;
        bool lockOn;
        // Ten frames at Horizontal 1 add 3 degrees each, so 30; Mouse X 1 adds 0.8 each, so 8.
        float x;
        float dogYaw;
    } cases[] = {
        {0, 0, 0, false, 0, 50}, {0, 0, 0, true, 0, 0},     {1, 0, 0, false, 30, 30},
        {0, 1, 0, false, 8, 8},  {0, 0, 0.5f, false, 0, 0},
    };
    for (const Case& c : cases) {
        MovementWorld w;
        ARPGcameraC& cam = addCamera(w);
        cam.lockOn = c.lockOn;
        w.dog.transform().setRotation(Quat::angleAxis(50, Vec3::up()));
        w.frames();
        w.source.setAxis("Horizontal", c.horizontal);
        w.source.setAxis("Mouse X", c.mouseX);
        w.stick(c.vertical);
        w.frames(10);  // ten frames of steering, not scaled by time
        EXPECT_NEAR(cam.x, c.x, 1e-3f);
        EXPECT_NEAR(yawOf(w.dog.transform()), c.dogYaw, 0.1f)
            << c.horizontal << c.mouseX << c.vertical << c.lockOn;
        // Directions are compared instead of quaternions, because q and -q describe the same
        // rotation.
        const Vec3 aimed = cam.aim * Vec3::forward();
        const Vec3 expected = Quat::euler({cam.y - cam.aimAngle, cam.x, 0}) * Vec3::forward();
        EXPECT_LT(distance(aimed, expected), 1e-4f);
    }
}

TEST(ARPGcameraC, PitchAndZoomStayWithinTheirLimits) {
    struct Case {
        // Mouse Y acts inverted, 2.4 degrees a unit each frame: -0.5 over ten frames gives 12,
        // while -10 and 10 run into the limits 70 and -10.
        float mouseY, scroll, y, distance;
    } cases[] = {{-10, 1, 70, 1}, {10, -1, -10, 6}, {-0.5f, 0, 12, 4}};
    for (const Case& c : cases) {
        MovementWorld w;
        ARPGcameraC& cam = addCamera(w);
        w.frames();
        w.source.setAxis("Mouse Y", c.mouseY);
        w.source.setAxis("Mouse ScrollWheel", c.scroll);
        w.frames(10);
        EXPECT_NEAR(cam.y, c.y, 1e-3f) << c.mouseY;
        EXPECT_NEAR(cam.distance, c.distance, 1e-3f) << c.scroll;
        EXPECT_NEAR(yawOf(w.dog.transform()), 0, 1e-3f) << "pitching turns no dog";
    }
}

TEST(ARPGcameraC, OnlyAWallTaggedWallPullsTheCameraInFrontOfIt) {
    struct Case {
        const char* tag;
        Vec3 wallAt;
        // Unblocked, the camera sits 4 behind the dog. The wall's face at -1.9 less a clearance of
        // 0.28 gives -1.62.
        float cameraZ;
    } cases[] = {
        {"Wall", {0, 1.5f, -2}, -(1.9f - 0.28f)},
        {"Untagged", {0, 1.5f, -2}, -4},
        {"Wall", {5, 1.5f, -2}, -4},  // beside the line of sight
    };
    for (const Case& c : cases) {
        MovementWorld w;
        ARPGcameraC& cam = addCamera(w);
        w.box("Wall", c.wallAt, {4, 3, 0.2f}).setTag(c.tag);  // face towards the dog at z = -1.9
        w.settle();
        const Vec3 p = cam.transform().position();
        EXPECT_NEAR(p.z, c.cameraZ, 0.01f) << c.tag << " at x " << c.wallAt.x;
        EXPECT_NEAR(p.x, 0, 1e-3f);
        EXPECT_NEAR(p.y, w.height() + 1.2f, 1e-3f);
    }
}

TEST(ARPGcameraC, StandsStillWithoutTargetOrWhileTimeStands) {
    for (bool paused : {false, true}) {
        MovementWorld w;
        // The tag goes before the camera's first frame, so no target is found. The paused case
        // sets the target by hand, which leaves the stopped clock as the reason to stand still.
        w.dog.setTag("Untagged");
        ARPGcameraC& cam = addCamera(w);
        if (paused) {
            cam.target = &w.dog;
            w.engine.time().timeScale = 0;
        }
        w.source.setAxis("Horizontal", 1);
        w.frames(5);
        EXPECT_EQ(cam.x, 0) << paused;
        EXPECT_EQ(cam.transform().position(), Vec3(0, 2, -5)) << paused;
    }
}

}  // namespace
}  // namespace pb::game
