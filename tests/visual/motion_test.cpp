#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/input_world.h"
#include "visual/rotate_camera_around.h"
#include "visual/rotate_object_c.h"
#include "visual/rotate_object_with_swipe.h"
#include "visual/rotation.h"
#include "visual/up_down_object_c.h"

namespace pb::game {
namespace {

using test::InputWorld;
using test::TestWorld;

// Degrees between two orientations, from the vector part of the difference (acos of the dot
// product is too coarse near 0 in floats).
float angleBetween(const Quat& a, const Quat& b) {
    Quat d = a.inverse() * b;
    float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return 2.f * std::asin(std::fmin(1.f, s)) * kRad2Deg;
}

// Frame times that are exact in binary keep the expected values exact too.
constexpr float kQuarter = 0.25f;

void quarterFrames(TestWorld& w, int n) {
    for (int i = 0; i < n; ++i) w.engine.frame(kQuarter);
}

TEST(RotateObjectC, TurnsAboutItsOwnAxesAtDegreesPerSecond) {
    TestWorld w;
    auto& go = w.make<RotateObjectC>("fan");
    const Quat tilt = Quat::euler({90, 0, 0});
    go.transform().setRotation(tilt);
    quarterFrames(w, 8);
    EXPECT_LT(angleBetween(go.transform().rotation(), tilt * Quat::euler({0, 10, 0})), 0.01f);
}

TEST(Rotation, SwingsAndReversesEachPeriod) {
    // Period 1 s at 10 degrees a second, in quarter-second frames: four frames per period, the
    // first of each later period turning at the new speed. Yaw after each period, and the speed
    // it turned at.
    struct Case {
        bool isbool;
        float yaw[3];
        float speed[3];
    } cases[] = {
        {true, {10, 0, 10}, {10, -10, 10}},
        // Cleared: the first period's end triples the speed, later ones reverse it.
        {false, {10, 40, 10}, {10, 30, -30}},
    };
    for (auto& c : cases) {
        TestWorld w;
        auto& go = w.make<Rotation>("swing");
        auto* r = go.getComponent<Rotation>();
        r->rotationSpeed = {0, 10, 0};
        r->time = 1;
        r->isbool = c.isbool;
        for (int period = 0; period < 3; ++period) {
            quarterFrames(w, 4);
            EXPECT_LT(angleBetween(go.transform().rotation(), Quat::euler({0, c.yaw[period], 0})), 0.01f)
                << "isbool " << c.isbool << " period " << period;
            EXPECT_FLOAT_EQ(r->rotationSpeed.y, c.speed[period])
                << "isbool " << c.isbool << " period " << period;
            EXPECT_FLOAT_EQ(r->time, 0);
        }
        EXPECT_TRUE(r->isbool);
    }
}

// A 10 s swing at 24 degrees a second stays on its triangle over 30 s, at the usual frame steps.
TEST(Rotation, ASwingKeepsItsPhaseOverManyPeriods) {
    for (float step : {0.02f, 1.f / 60.f}) {
        SCOPED_TRACE(step);
        TestWorld w;
        auto& go = w.make<Rotation>("swing");
        auto* r = go.getComponent<Rotation>();
        r->rotationSpeed = {0, 24, 0};
        r->time = 10;
        const int frames = static_cast<int>(std::lround(30 / step));
        for (int i = 0; i < frames; ++i) w.engine.frame(step);
        // Forward, back, forward: 240 degrees from the start at 30 s.
        EXPECT_LT(angleBetween(go.transform().rotation(), Quat::euler({0, 240, 0})), 0.3f);
    }
}

TEST(UpDownObjectC, ReversesOnTheFrameAfterWaitReachesDuration) {
    TestWorld w;
    auto& go = w.make<UpDownObjectC>("bob");
    const Quat turned = Quat::euler({0, 0, 90});  // its own up is not the world's
    go.transform().setRotation(turned);
    // Up for five quarter frames (1.25 s, a little longer than the 1 s duration), then down.
    const float heights[] = {1.25f, 2.5f, 3.75f, 5, 6.25f, 5, 3.75f, 2.5f, 1.25f, 0, 1.25f};
    for (size_t i = 0; i < std::size(heights); ++i) {
        w.engine.frame(kQuarter);
        Vec3 expected = turned * Vec3{0, heights[i], 0};
        EXPECT_NEAR(distance(go.transform().position(), expected), 0, 1e-4f) << "frame " << i + 1;
    }
}

TEST(RotateCameraAround, OrbitsTheFirstActiveMainCameraAroundItsOwnObject) {
    TestWorld w;
    auto& hidden = w.make("OldCamera");
    hidden.setTag("MainCamera");
    hidden.setActive(false);
    auto& camera = w.make("Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition({0, 2, -10});
    auto& statue = w.make<RotateCameraAround>("Statue");
    statue.transform().setPosition({1, 0, 0});

    quarterFrames(w, 4);  // 10 degrees a second for one second
    const Vec3 pivot{1, 0, 0};
    const Vec3 expected = pivot + Quat::angleAxis(10, Vec3::up()) * (Vec3{0, 2, -10} - pivot);
    EXPECT_NEAR(distance(camera.transform().position(), expected), 0, 1e-3f);
    EXPECT_EQ(hidden.transform().position(), Vec3{});
    EXPECT_NEAR(distance(camera.transform().forward(), (pivot - expected).normalized()), 0, 1e-3f);
}

TEST(RotateCameraAround, WithoutACameraDoesNothing) {
    TestWorld w;
    auto& statue = w.make<RotateCameraAround>("Statue");
    w.frames(3);
    EXPECT_FALSE(statue.getComponent<RotateCameraAround>()->cam);
}

TEST(RotateObjectWithSwipe, DragsWithPointerOneAndSpinsOtherwise) {
    struct Case {
        const char* name;
        int button;  // -1: none held
        float mouseX, mouseY;
        Vec3 euler;  // after ten physics steps
    } cases[] = {
        {"idle spins per step", -1, 2, 1, {0, 2.5f, 0}},
        {"primary button is not a drag", 0, 2, 0, {0, 2.5f, 0}},
        {"horizontal drag turns against it", 1, 2, 0, {0, -20, 0}},
        {"vertical drag tilts against it", 1, 0, 1, {-10, 0, 0}},
    };
    for (auto& c : cases) {
        InputWorld w;
        w.engine.time().fixedDeltaTime = 0.02f;
        w.engine.time().timeScale = 0.5f;  // steps, not seconds: fewer steps, same turn per step
        auto& go = w.make<RotateObjectWithSwipe>("dog");
        if (c.button >= 0) w.source.pressPointer(c.button);
        w.source.setAxis("Mouse X", c.mouseX);
        w.source.setAxis("Mouse Y", c.mouseY);
        for (int i = 0; i < 10; ++i) w.engine.frame(0.04f);  // one step a frame at half speed
        EXPECT_LT(angleBetween(go.transform().rotation(), Quat::euler(c.euler)), 0.01f) << c.name;
    }
}

}  // namespace
}  // namespace pb::game
