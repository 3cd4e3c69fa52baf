/*
 * Checks that a shake displaces its object around whatever pose the other components gave it that
 * frame, fades to nothing, and does not move while game time stands still. The pinned object is
 * put back in each LateUpdate, so a distance from that spot can only come from the shake.
 */
#include "platform/sdk/camera_shake.h"

#include <gtest/gtest.h>

#include "test_world.h"

namespace pb {
namespace {

// Stands in for the follow camera: puts the object back at its spot every frame.
struct Pinned : Component {
    void LateUpdate() override { transform().setPosition({0, 2, -4}); }
};

TEST(CameraShake, JoltsAroundThePoseOfTheFrameAndFades) {
    test::TestWorld world;
    GameObject& cam = world.make<Pinned>("Cam");
    auto& shake = cam.addComponent<CameraShake>();
    world.frames(2);
    EXPECT_EQ(cam.transform().position(), (Vec3{0, 2, -4}));
    shake.Play();
    float largest = 0;
    for (int i = 0; i < 10; ++i) {
        world.frames(1);
        float off = distance(cam.transform().position(), Vec3{0, 2, -4});
        // Up to the magnitude on each of three axes gives a distance of at most sqrt(3), about
        // 1.732, times the magnitude; 1.75 leaves room for rounding.
        EXPECT_LE(off, shake.magnitude * 1.75f) << "never more than the magnitude on each axis";
        largest = std::max(largest, off);
    }
    EXPECT_GT(largest, 0.f);
    world.seconds(0.5f);
    EXPECT_FALSE(shake.isShaking());
    EXPECT_EQ(cam.transform().position(), (Vec3{0, 2, -4})) << "a finished shake leaves the pose alone";
}

TEST(CameraShake, WaitsWhileTheGameIsPaused) {
    test::TestWorld world;
    auto& shake = world.make<Pinned>("Cam").addComponent<CameraShake>();
    shake.Play();
    world.engine.time().timeScale = 0;
    world.seconds(1.f);
    EXPECT_TRUE(shake.isShaking());
    EXPECT_EQ(shake.transform().position(), (Vec3{0, 2, -4}));
}

}  // namespace
}  // namespace pb
