#include "platform/render/presenter.h"

#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/animation/legacy_animation.h"
#include "platform/core/type_builder.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/sdk/sky_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "test_world.h"

namespace pb {
namespace {

// Moves along +x at a constant speed in the fixed step, as a motor or a body does.
struct FixedMover : Component {
    float speed = 3;
    void OnEnable() override { engine().fixedPoses().track(*this); }
    void OnDisable() override { engine().fixedPoses().untrack(*this); }
    void FixedUpdate() override { transform().translate({speed * engine().time().deltaTime, 0, 0}); }
};
const bool kMoverRegistered =
    registerComponent<FixedMover>("TestFixedMover", [](TypeBuilder<FixedMover>&) {});

// Paints one box from the immediate-mode hook.
struct Painter : Component {
    void OnGUI() override {
        if (DrawList* list = DrawList::of(engine())) list->box({10, 20, 30, 40}, {1, 0, 0});
    }
};
const bool kPainterRegistered = registerComponent<Painter>("TestPainter", [](TypeBuilder<Painter>&) {});

const RenderObject* objectOf(const RenderSnapshot& s, const GameObject& go) {
    for (const RenderObject& o : s.objects)
        if (o.objectId == go.handle().index) return &o;
    return nullptr;
}

// With 50 Hz physics the mover jumps 6 cm a step; a picture at any refresh rate must still see
// it move the same distance each frame, or motion judders.
TEST(Presenter, FixedStepMoverAdvancesByEqualStepsAtAnyRefreshRate) {
    for (float rate : {144.f, 60.f, 50.f, 30.f}) {
        SCOPED_TRACE(rate);
        test::TestWorld world;
        world.engine.time().fixedDeltaTime = 0.02f;
        Presenter presenter(world.engine);
        GameObject& go = world.make<FixedMover, MeshRenderer>("Body");
        std::vector<float> xs;
        for (int i = 0; i < 90; ++i) {
            world.engine.frame(1.f / rate);
            const RenderObject* o = objectOf(presenter.snapshot(), go);
            ASSERT_NE(o, nullptr);
            xs.push_back(o->world.translation().x);
        }
        const float step = 3.f / rate;
        // The first frames run before the body has stepped twice.
        for (size_t i = 8; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], step, 2e-4f) << "frame " << i;
        EXPECT_LE(xs.back(), go.transform().position().x) << "the picture never runs ahead of the body";
    }
}

TEST(Presenter, MoverPlacedOutsideTheFixedStepIsShownWhereItIs) {
    test::TestWorld world;
    world.engine.time().fixedDeltaTime = 0.02f;
    Presenter presenter(world.engine);
    GameObject& go = world.make<FixedMover, MeshRenderer>("Body");
    for (int i = 0; i < 10; ++i) world.engine.frame(1.f / 144);
    go.transform().setPosition({50, 0, 0});
    world.engine.frame(1.f / 144);
    // A frame with no fixed step shows the teleported pose, not a blend from the old one.
    EXPECT_NEAR(objectOf(presenter.snapshot(), go)->world.translation().x, go.transform().position().x,
                1e-4f);
}

TEST(Presenter, SnapshotHoldsWorldMatricesCamerasAndStandInsForColliders) {
    test::TestWorld world;
    Presenter presenter(world.engine);
    presenter.setScreenSize(800, 400);
    GameObject& parent = world.engine.createObject("House");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    GameObject& roof = world.make<MeshRenderer, Material>("Roof", &parent.transform());
    roof.transform().setLocalPosition({0, 3, 2});
    roof.getComponent<MeshRenderer>()->mesh = "Cone";
    roof.getComponent<Material>()->color = {1, 0, 0};
    roof.getComponent<Material>()->mainTexture = "tiles";
    roof.setLayer(8);
    GameObject& wall = world.make<BoxCollider>("Wall");
    wall.getComponent<BoxCollider>()->size = {4, 2, 1};
    GameObject& zone = world.make<SphereCollider>("Zone");
    zone.getComponent<SphereCollider>()->isTrigger = true;
    GameObject& hidden = world.make<MeshRenderer>("Hidden");
    hidden.setActive(false);
    GameObject& cam = world.make<Camera>("Cam");
    cam.setTag("MainCamera");
    world.make<Camera>("Other");
    world.frames(2);  // cameras take the screen size at the start of a frame

    const RenderSnapshot& s = presenter.snapshot();
    const RenderObject* r = objectOf(s, roof);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->model, "Cone");
    EXPECT_EQ(r->layer, 8);
    EXPECT_EQ(r->material.texture, "tiles");
    const Vec3 at = r->world.translation();
    EXPECT_NEAR(at.x, roof.transform().position().x, 1e-4f);
    EXPECT_NEAR(at.y, 3, 1e-4f);
    EXPECT_NEAR(at.z, roof.transform().position().z, 1e-4f);
    const RenderObject* w = objectOf(s, wall);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->model, "Cube");
    EXPECT_NEAR(w->world.transformVector({1, 0, 0}).x, 4, 1e-4f) << "the box's size is in its matrix";
    EXPECT_EQ(objectOf(s, zone), nullptr) << "triggers are not drawn";
    EXPECT_EQ(objectOf(s, hidden), nullptr);
    ASSERT_EQ(s.cameras.size(), 2u);
    EXPECT_EQ(s.cameras[0].name, "Cam");
    EXPECT_TRUE(s.cameras[0].main);
    EXPECT_EQ(cam.getComponent<Camera>()->pixelWidth, 800);

    // Poses are taken at present time: a move in this frame's Update shows in this frame.
    roof.transform().setLocalPosition({0, 5, 2});
    world.frames(1);
    EXPECT_NEAR(objectOf(presenter.snapshot(), roof)->world.translation().y, 5, 1e-4f);
}

// A model shows what the nearest animation above it plays; a primitive has no pose.
TEST(Presenter, ModelsCarryTheClipOfTheAnimationAboveThem) {
    test::TestWorld world;
    Presenter presenter(world.engine);
    std::vector<std::string> errors;
    auto controller = AnimatorController::parse(
        R"({"states": [{"name": "idle", "length": 2, "loop": true}, {"name": "run", "length": 0.5, "loop": true}]})",
        "Fox.json", errors);
    ASSERT_TRUE(controller);
    GameObject& fox = world.make<Animator>("Fox");
    fox.getComponent<Animator>()->setController(controller);
    GameObject& body = world.make<MeshRenderer>("Body", &fox.transform());
    body.getComponent<MeshRenderer>()->mesh = "Fox";
    GameObject& collar = world.make<MeshRenderer>("Collar", &body.transform());
    collar.getComponent<MeshRenderer>()->mesh = "Cylinder";
    GameObject& hare = world.make<LegacyAnimation, MeshRenderer>("Hare");
    hare.getComponent<MeshRenderer>()->mesh = "Hare";
    hare.getComponent<LegacyAnimation>()->clips = {{"hop", 1, true, 1, 0}, {"sit", 2, false, 1, 0}};
    world.frames(30);
    fox.getComponent<Animator>()->crossFade("run", 0.4f);
    hare.getComponent<LegacyAnimation>()->crossFade("sit", 0.5f);
    world.frames(12);  // 0.2 s

    const RenderPose& p = objectOf(presenter.snapshot(), body)->pose;
    EXPECT_EQ(p.clip, "run");
    EXPECT_NEAR(p.time, 0.2f, 0.02f);
    EXPECT_FLOAT_EQ(p.length, 0.5f);
    EXPECT_EQ(p.fadeFrom, "idle");
    EXPECT_NEAR(p.fadeFromTime, 0.7f, 0.03f);
    EXPECT_NEAR(p.blend, 0.5f, 0.05f);
    EXPECT_TRUE(objectOf(presenter.snapshot(), collar)->pose.clip.empty());
    const RenderPose& h = objectOf(presenter.snapshot(), hare)->pose;
    EXPECT_EQ(h.clip + "/" + h.fadeFrom, "hop/sit") << "the heavier clip first";
    EXPECT_NEAR(h.blend, 0.6f, 0.05f);
}

struct LayoutCase {
    const char* name;
    Vec3 anchorMin, anchorMax, pivot, position, size;
    GuiRect at1280, at2560x1440;
};

// Rectangles come back in screen pixels from the top left; the canvas scales 1280x720 units.
TEST(Presenter, WidgetsAreLaidOutByAnchorsAndScaledWithTheScreen) {
    const LayoutCase cases[] = {
        {"pinned top right",
         {1, 1, 0},
         {1, 1, 0},
         {1, 1, 0},
         {-10, -10, 0},
         {100, 50, 0},
         {1170, 10, 100, 50},
         {2340, 20, 200, 100}},
        {"stretched along the bottom",
         {0, 0, 0},
         {1, 0, 0},
         {0.5f, 0, 0},
         {0, 20, 0},
         {-40, 60, 0},
         {20, 640, 1240, 60},
         {40, 1280, 2480, 120}},
        {"centred",
         {0.5f, 0.5f, 0},
         {0.5f, 0.5f, 0},
         {0.5f, 0.5f, 0},
         {0, 0, 0},
         {200, 100, 0},
         {540, 310, 200, 100},
         {1080, 620, 400, 200}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld world;
        Presenter presenter(world.engine);
        GameObject& canvas = world.make<Canvas>("Canvas");
        GameObject& panel = world.make<RectTransform, Image, Button>("Panel", &canvas.transform());
        auto* rt = panel.getComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.size;
        world.make<Text>("Label", &panel.transform()).getComponent<Text>()->text = "Go";
        for (auto [w, h, want] : {std::tuple{1280, 720, c.at1280}, std::tuple{2560, 1440, c.at2560x1440}}) {
            presenter.setScreenSize(w, h);
            world.frames(1);
            const RenderSnapshot& s = presenter.snapshot();
            ASSERT_EQ(s.canvases.size(), 1u);
            const auto& ws = s.canvases[0].widgets;
            ASSERT_EQ(ws.size(), 3u);
            EXPECT_EQ(ws[0].kind, RenderWidget::Kind::Image);
            EXPECT_EQ(ws[0].rect, want) << w << "x" << h;
            EXPECT_EQ(ws[1].path, "Canvas/Panel");
            EXPECT_EQ(ws[2].rect, want) << "a child without its own rectangle fills its parent";
            EXPECT_EQ(ws[2].fontSize, 14 * w / 1280);
            const RenderWidget* b = s.buttonAt(want.x + 1, want.y + 1);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->path, "Canvas/Panel");
            EXPECT_EQ(s.buttonAt(want.x - 2, want.y - 2), nullptr);
        }
    }
}

TEST(Presenter, ScalerBlendsWidthAndHeightRatios) {
    Canvas c;
    EXPECT_FLOAT_EQ(c.scaleFor(1280, 720), 1);
    c.matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(c.scaleFor(640, 1000), 0.5f);
    c.matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(c.scaleFor(640, 1440), 2);
    c.matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(c.scaleFor(2560, 720), std::sqrt(2.f), 1e-5f);
    c.scaleMode = CanvasScaleMode::ConstantPixelSize;
    c.scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(c.scaleFor(100, 100), 1.5f);
    c.scaleFactor = -3;
    EXPECT_GT(c.scaleFor(100, 100), 0) << "a bad designer value cannot flip or collapse the interface";
}

TEST(Presenter, DrawListIsClearedEachFrameAndHandedToTheSnapshot) {
    test::TestWorld world;
    Presenter presenter(world.engine);
    GameObject& go = world.make<Painter>("Painter");
    world.frames(3);
    ASSERT_EQ(presenter.snapshot().draw.size(), 1u);
    EXPECT_EQ(presenter.snapshot().draw[0].rect, (GuiRect{10, 20, 30, 40}));
    go.setActive(false);
    world.frames(1);
    EXPECT_TRUE(presenter.snapshot().draw.empty());
}

TEST(Presenter, SkyFollowsTheTimeOfDay) {
    test::TestWorld world;
    Presenter presenter(world.engine);
    auto& sky = *world.make<SkyController>("Sky").getComponent<SkyController>();
    sky.paused = true;
    sky.setSkyTime(0.5f);
    world.frames(1);
    const RenderSky noon = presenter.snapshot().sky;
    EXPECT_LT(noon.sunDirection.y, -0.8f) << "the noon sun shines down";
    ASSERT_FALSE(presenter.snapshot().lights.empty());
    sky.setSkyTime(0.0f);
    world.frames(1);
    const RenderSky night = presenter.snapshot().sky;
    EXPECT_LT(night.zenith.z + night.zenith.y, noon.zenith.z + noon.zenith.y) << "night is darker";
    EXPECT_LT(night.sunIntensity, noon.sunIntensity);
}

}  // namespace
}  // namespace pb
