#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "test_world.h"

namespace pb {
namespace {

// Scripts tap what the camera shows by projecting it to the screen; the picking ray through that
// pixel must lead back to the same point, whichever way the camera is turned.
TEST(Camera, ScreenPointOfAWorldPointLeadsBackToIt) {
    test::TestWorld world;
    GameObject& go = world.engine.createObject("Cam");
    go.transform().setPosition({3, 4, -5});
    go.transform().setEulerAngles({20, 35, 0});
    auto& cam = go.addComponent<Camera>();
    for (Vec3 world_point : {Vec3{3, 3, 5}, Vec3{10, 0, 2}, Vec3{-1, 6, 8}}) {
        const Vec3 screen = cam.worldToScreenPoint(world_point);
        ASSERT_GT(screen.z, 0);
        const Ray ray = cam.screenPointToRay(screen);
        const Vec3 toPoint = (world_point - ray.origin).normalized();
        EXPECT_NEAR(dot(toPoint, ray.direction), 1.f, 1e-5f);
    }
    EXPECT_LE(cam.worldToScreenPoint({3, 4, -20}).z, 0) << "behind the camera";
}

}  // namespace
}  // namespace pb
