/*
 * Drives a small world frame by frame and checks the picture that Presenter hands to a renderer:
 * objects, cameras, sky, canvases and immediate-mode boxes. Most tests create a TestWorld, attach
 * a Presenter to its engine, build objects, run frames and then read presenter.snapshot(). A
 * change to the world shows in the snapshot after the next frame, so a test runs one between
 * changing and checking. Pointers found by objectOf and widgetAt point into the snapshot and are
 * looked up again after a frame. Layout groups and canvas scaling are also tested directly,
 * without a world.
 */
#include "platform/render/presenter.h"

#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/animation/legacy_animation.h"
#include "platform/core/type_builder.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/sdk/minimap_controller.h"
#include "platform/sdk/minimap_marker.h"
#include "platform/sdk/sky_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "test_world.h"

namespace pb {
namespace {

// Moves along +x at a constant speed in the fixed step, as a motor or a body does.
struct FixedMover : Component {
    // At 3 units a second, a fixed step of 0.02 s moves the object 0.06.
    float speed = 3;
    // Tracking lets the presenter blend this object between fixed steps. It must be paired with
    // the untrack in OnDisable, so that a disabled mover does not stay registered.
    void OnEnable() override { engine().fixedPoses().track(*this); }
    void OnDisable() override { engine().fixedPoses().untrack(*this); }
    void FixedUpdate() override { transform().translate({speed * engine().time().deltaTime, 0, 0}); }
};
// Initialising this constant registers the type during static initialisation, before any test
// runs. The empty lambda declares nothing on the builder.
const bool kMoverRegistered =
    registerComponent<FixedMover>("TestFixedMover", [](TypeBuilder<FixedMover>&) {});

// Paints one box from the immediate-mode hook.
struct Painter : Component {
    void OnGUI() override {
        // DrawList::of may give null, so the box is drawn only when the engine has a list.
        if (DrawList* list = DrawList::of(engine())) list->box({10, 20, 30, 40}, {1, 0, 0});
    }
};
const bool kPainterRegistered = registerComponent<Painter>("TestPainter", [](TypeBuilder<Painter>&) {});

// Matches on the index of the object's handle and returns null when the snapshot does not hold the
// object. Tests rely on that null to show that something is not drawn.
const RenderObject* objectOf(const RenderSnapshot& s, const GameObject& go) {
    for (const RenderObject& o : s.objects)
        if (o.objectId == go.handle().index) return &o;
    return nullptr;
}

// With 50 Hz physics the mover jumps 6 cm a step; a picture at any refresh rate must still see
// it move the same distance each frame, or motion judders.
TEST(Presenter, FixedStepMoverAdvancesByEqualStepsAtAnyRefreshRate) {
    // These rates cover different beats against the 20 ms step: at 144 Hz many frames contain no
    // step, at 50 Hz the periods match, and at 30 Hz a 33.3 ms frame contains one or two.
    for (float rate : {144.f, 60.f, 50.f, 30.f}) {
        SCOPED_TRACE(rate);
        test::TestWorld world;
        world.engine.time().fixedDeltaTime = 0.02f;
        Presenter presenter(world.engine);
        // The mesh renderer gives the mover an entry in the snapshot; the mover alone supplies
        // only motion.
        GameObject& go = world.make<FixedMover, MeshRenderer>("Body");
        std::vector<float> xs;
        for (int i = 0; i < 90; ++i) {
            world.engine.frame(1.f / rate);
            const RenderObject* o = objectOf(presenter.snapshot(), go);
            ASSERT_NE(o, nullptr);
            xs.push_back(o->world.translation().x);
        }
        // Distance per displayed frame at speed 3, whatever the number of fixed steps inside it:
        // 0.1 at 30 Hz, about 0.0208 at 144 Hz.
        const float step = 3.f / rate;
        // The first frames run before the body has stepped twice.
        for (size_t i = 8; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], step, 2e-4f) << "frame " << i;
        // The shown pose is blended from steps already taken, so it may lag behind the body but
        // must not guess beyond it.
        EXPECT_LE(xs.back(), go.transform().position().x) << "the picture never runs ahead of the body";
    }
}

TEST(Presenter, MoverPlacedOutsideTheFixedStepIsShownWhereItIs) {
    test::TestWorld world;
    world.engine.time().fixedDeltaTime = 0.02f;
    Presenter presenter(world.engine);
    GameObject& go = world.make<FixedMover, MeshRenderer>("Body");
    // Ten frames last about 69 ms, long enough for several 20 ms steps, so there are older poses
    // that a faulty blend could mix in. The eleventh frame ends near 76 ms, short of the next
    // multiple at 80 ms.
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
    // The roof sits under a moved and turned parent, so its matrix is right only if the whole
    // parent chain is applied. Turning about y leaves its height at 3, which is why y can be
    // checked as a plain number.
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
    // The unit x vector comes back 4 long because the collider's size (4, 2, 1) scales the cube.
    EXPECT_NEAR(w->world.transformVector({1, 0, 0}).x, 4, 1e-4f) << "the box's size is in its matrix";
    EXPECT_EQ(objectOf(s, zone), nullptr) << "triggers are not drawn";
    EXPECT_EQ(objectOf(s, hidden), nullptr);
    ASSERT_EQ(s.cameras.size(), 2u);
    // Both cameras are listed; the one tagged MainCamera comes first and carries the main flag.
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
    // The collar also hangs below the animator, through the body, so its empty pose comes from its
    // mesh being a primitive and not from a lack of animation above it.
    GameObject& collar = world.make<MeshRenderer>("Collar", &body.transform());
    collar.getComponent<MeshRenderer>()->mesh = "Cylinder";
    GameObject& hare = world.make<LegacyAnimation, MeshRenderer>("Hare");
    hare.getComponent<MeshRenderer>()->mesh = "Hare";
    hare.getComponent<LegacyAnimation>()->clips = {{"hop", 1, true, 1, 0}, {"sit", 2, false, 1, 0}};
    // Frames here last 1/60 s, so the first clips have played for 0.5 s when the fades start.
    world.frames(30);
    fox.getComponent<Animator>()->crossFade("run", 0.4f);
    hare.getComponent<LegacyAnimation>()->crossFade("sit", 0.5f);
    world.frames(12);  // 0.2 s

    // The fade has run 0.2 of 0.4 s, so the blend is 0.5. The new clip stands at 0.2 s, while the
    // old one kept playing and reached 0.5 + 0.2 = 0.7 s. The length is the one that the
    // controller gives the state.
    const RenderPose& p = objectOf(presenter.snapshot(), body)->pose;
    EXPECT_EQ(p.clip, "run");
    EXPECT_NEAR(p.time, 0.2f, 0.02f);
    EXPECT_FLOAT_EQ(p.length, 0.5f);
    EXPECT_EQ(p.fadeFrom, "idle");
    EXPECT_NEAR(p.fadeFromTime, 0.7f, 0.03f);
    EXPECT_NEAR(p.blend, 0.5f, 0.05f);
    EXPECT_TRUE(objectOf(presenter.snapshot(), collar)->pose.clip.empty());
    // Here 0.2 of 0.5 s has passed, so sit weighs 0.4 and hop still 0.6. The heavier clip takes
    // the main place even though it is the one fading out, and blend is its weight.
    const RenderPose& h = objectOf(presenter.snapshot(), hare)->pose;
    EXPECT_EQ(h.clip + "/" + h.fadeFrom, "hop/sit") << "the heavier clip first";
    EXPECT_NEAR(h.blend, 0.6f, 0.05f);
}

struct LayoutCase {
    const char* name;
    // Anchors and pivot are fractions measured from the bottom left with y up, and position and
    // size are in canvas units. The expected rectangles below them are pixels with y down.
    Vec3 anchorMin, anchorMax, pivot, position, size;
    GuiRect at1280, at2560x1440;
};

// Rectangles come back in screen pixels from the top left; the canvas scales 1280x720 units.
TEST(Presenter, WidgetsAreLaidOutByAnchorsAndScaledWithTheScreen) {
    // Pinned: the right edge is at 1280 - 10, so the left is at 1170 and the top at 10. Stretched:
    // a size of -40 means 40 less than the parent, 1240 wide, and its top is 20 + 60 = 80 above
    // the bottom, so y is 640. Centred: 640 - 100 = 540 and 360 - 50 = 310. At 2560x1440 each
    // number doubles.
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
        // The label has no RectTransform on purpose, to test that it takes over the panel's
        // rectangle.
        world.make<Text>("Label", &panel.transform()).getComponent<Text>()->text = "Go";
        // One world serves both sizes, so this also covers a resize while running. The new size
        // reaches the layout in the frame that follows.
        for (auto [w, h, want] : {std::tuple{1280, 720, c.at1280}, std::tuple{2560, 1440, c.at2560x1440}}) {
            presenter.setScreenSize(w, h);
            world.frames(1);
            const RenderSnapshot& s = presenter.snapshot();
            ASSERT_EQ(s.canvases.size(), 1u);
            const auto& ws = s.canvases[0].widgets;
            // The panel gives two widgets, its image and then its button, and the child's text
            // comes after them.
            ASSERT_EQ(ws.size(), 3u);
            EXPECT_EQ(ws[0].kind, RenderWidget::Kind::Image);
            EXPECT_EQ(ws[0].rect, want) << w << "x" << h;
            EXPECT_EQ(ws[1].path, "Canvas/Panel");
            EXPECT_EQ(ws[2].rect, want) << "a child without its own rectangle fills its parent";
            // A font of 14 canvas units grows with the canvas: 14 pixels at 1280 wide, 28 at 2560.
            EXPECT_EQ(ws[2].fontSize, 14 * w / 1280);
            // One pixel inside the corner hits the button although the label covers the same area;
            // two pixels outside hits nothing.
            const RenderWidget* b = s.buttonAt(want.x + 1, want.y + 1);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->path, "Canvas/Panel");
            EXPECT_EQ(s.buttonAt(want.x - 2, want.y - 2), nullptr);
        }
    }
}

// The path alone is not enough, because one object can give several widgets, such as an image and
// a button. Null means that no canvas holds such a widget.
const RenderWidget* widgetAt(const RenderSnapshot& s, const std::string& path, RenderWidget::Kind kind) {
    for (const RenderCanvas& c : s.canvases)
        for (const RenderWidget& w : c.widgets)
            if (w.path == path && w.kind == kind) return &w;
    return nullptr;
}

// A list of six 100-wide buttons in a row, in a 300-wide scroll view at the canvas's middle.
struct ScrollWorld {
    // The world must stay declared before the presenter: members are built in this order and
    // destroyed in reverse, and the presenter is constructed from the world's engine.
    test::TestWorld world;
    Presenter presenter{world.engine};
    ScrollRect* scroll = nullptr;
    ScrollWorld() {
        GameObject& canvas = world.make<Canvas>("Canvas");
        GameObject& view = world.make<RectTransform, ScrollRect>("View", &canvas.transform());
        view.getComponent<RectTransform>()->sizeDelta = {300, 100, 0};
        GameObject& content = world.make<RectTransform, LayoutGroup>("Content", &view.transform());
        auto* crt = content.getComponent<RectTransform>();
        // Anchors at opposite corners with a zero size delta make the content as large as the
        // view. Any extra width then comes from the layout group.
        crt->anchorMin = {0, 0, 0};
        crt->anchorMax = {1, 1, 0};
        crt->sizeDelta = {};
        auto* group = content.getComponent<LayoutGroup>();
        // With no gaps or padding, six cells are exactly 600 wide, which keeps the scroll
        // distances below round.
        group->cellSize = {100, 100, 0};
        group->spacing = {0, 0, 0};
        group->padding = 0;
        for (int i = 0; i < 6; ++i)
            world.make<RectTransform, Button>(std::to_string(i + 1), &content.transform());
        scroll = view.getComponent<ScrollRect>();
        // The scroll view moves the object named here, so it has to be set besides making the
        // content a child.
        scroll->content = &content;
        scroll->horizontal = true;
        scroll->vertical = false;
    }
};

TEST(Presenter, ScrollViewMovesItsLaidOutContentAndClipsIt) {
    ScrollWorld w;
    w.world.frames(1);
    const RenderSnapshot& s = w.presenter.snapshot();
    // The view spans x 490..790 on the 1280x720 canvas.
    const RenderWidget* view = widgetAt(s, "Canvas/View", RenderWidget::Kind::Scroll);
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->scrollX, 300) << "six cells of 100 in a view of 300";
    EXPECT_FLOAT_EQ(view->scrollY, 0) << "a horizontal list does not scroll up and down";
    const RenderWidget* first = widgetAt(s, "Canvas/View/Content/1", RenderWidget::Kind::Button);
    const RenderWidget* fifth = widgetAt(s, "Canvas/View/Content/5", RenderWidget::Kind::Button);
    ASSERT_TRUE(first && fifth);
    // The first cell starts at the view's left edge, 490, and the fifth four cells later, at 890.
    // That is past the view's right edge at 790, yet the widget stays in the snapshot with its
    // clip.
    EXPECT_EQ(first->rect, (GuiRect{490, 310, 100, 100}));
    EXPECT_EQ(fifth->rect, (GuiRect{890, 310, 100, 100}));
    EXPECT_EQ(fifth->clip, (GuiRect{490, 310, 300, 100}));
    // The point (900, 350) lies inside the fifth button's rectangle but outside its clip, so the
    // hit test has to respect both.
    EXPECT_EQ(s.buttonAt(900, 350), nullptr) << "a button scrolled out of the view takes no click";

    // Position 1 is the far end, which shifts the content by the full scroll range of 300: 890
    // becomes 590, inside the view, and the button can be hit.
    w.scroll->setHorizontalNormalizedPosition(1);
    w.world.frames(1);
    fifth = widgetAt(w.presenter.snapshot(), "Canvas/View/Content/5", RenderWidget::Kind::Button);
    EXPECT_EQ(fifth->rect, (GuiRect{590, 310, 100, 100}))
        << "scrolled to the end, the content moved 300 left";
    ASSERT_NE(w.presenter.snapshot().buttonAt(600, 350), nullptr);
    EXPECT_EQ(w.presenter.snapshot().buttonAt(600, 350)->path, "Canvas/View/Content/5");
}

TEST(Presenter, LayoutGroupPlacesRowsColumnsGridsAndZigzags) {
    struct Case {
        const char* name;
        LayoutDirection direction;
        float zigzag;
        GuiRect second, third;  // canvas units, y up, inside a 300x300 group at 0,0
        float fittedHeight;
    };
    // The defaults give cells of 100 with 10 of padding and spacing. In a row the second cell is
    // at x = 10 + 100 + 10 = 120 and y = 300 - 10 - 100 = 190; a zigzag of 40 lowers it to 150.
    // Three cells in a column need 10 + 300 + 20 + 10 = 340. A grid 300 wide fits two columns, as
    // three would need 340, so the third cell wraps.
    const Case cases[] = {
        {"row", LayoutDirection::Row, 0, {120, 190, 100, 100}, {230, 190, 100, 100}, 300},
        {"row zigzag", LayoutDirection::Row, 40, {120, 150, 100, 100}, {230, 190, 100, 100}, 300},
        {"column", LayoutDirection::Column, 0, {10, 80, 100, 100}, {10, -30, 100, 100}, 340},
        {"grid", LayoutDirection::Grid, 0, {120, 190, 100, 100}, {10, 80, 100, 100}, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutGroup g;
        g.direction = c.direction;
        g.zigzag = c.zigzag;
        const GuiRect own{0, 0, 300, 300};
        const GuiRect fitted = g.fitted(own, 3);
        EXPECT_FLOAT_EQ(fitted.height, c.fittedHeight);
        // With y pointing up, growing downwards means a lower y: the column's 340 starts at -40 so
        // that its top stays at 300.
        EXPECT_FLOAT_EQ(fitted.y + fitted.height, 300) << "the top edge stays";
        EXPECT_EQ(g.cell(own, 1), c.second);
        EXPECT_EQ(g.cell(own, 2), c.third);
    }
    LayoutGroup row;
    // Five cells need 10 + 500 + 40 + 10 = 560. With fitContent off the group keeps its own 300,
    // whatever it holds.
    EXPECT_FLOAT_EQ(row.fitted({0, 0, 300, 300}, 5).width, 560) << "a row grows right to hold its cells";
    row.fitContent = false;
    EXPECT_FLOAT_EQ(row.fitted({0, 0, 300, 300}, 5).width, 300);
}

TEST(Presenter, WorldSpaceCanvasFollowsItsObjectOnScreenAndHidesBehindTheCamera) {
    test::TestWorld world;
    Presenter presenter(world.engine);
    GameObject& cam = world.make<Camera>("Cam");
    cam.setTag("MainCamera");
    GameObject& wolf = world.make("Wolf");
    wolf.transform().setPosition({0, 0, 10});
    GameObject& bar = world.make<RectTransform, Canvas, Image>("Bar", &wolf.transform());
    bar.getComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
    // In world space 100 canvas units make one metre, so this bar is 1 m wide and 0.1 m high.
    bar.getComponent<RectTransform>()->sizeDelta = {100, 10, 0};
    world.make<Canvas>("Hud");
    world.frames(1);
    const RenderSnapshot& s = presenter.snapshot();
    ASSERT_EQ(s.canvases.size(), 2u);
    EXPECT_TRUE(s.canvases[0].worldSpace) << "drawn below the screen's canvases";
    const RenderWidget* img = widgetAt(s, "Wolf/Bar", RenderWidget::Kind::Image);
    ASSERT_NE(img, nullptr);
    // The camera looks straight at the wolf, so the bar's centre falls in the middle of the
    // 1280x720 screen.
    EXPECT_NEAR(img->rect.x + img->rect.width / 2, 640, 0.5) << "centred where the wolf is seen";
    EXPECT_NEAR(img->rect.y + img->rect.height / 2, 360, 0.5);
    // One metre at 10 m fills 720 / (2 * 10 * tan 30) pixels.
    EXPECT_NEAR(img->rect.width, 62.35, 0.1);
    wolf.transform().setPosition({0, 0, 20});
    world.frames(1);
    EXPECT_NEAR(widgetAt(presenter.snapshot(), "Wolf/Bar", RenderWidget::Kind::Image)->rect.width, 31.18, 0.1)
        << "half as large twice as far";
    wolf.transform().setPosition({0, 0, -5});
    world.frames(1);
    EXPECT_EQ(widgetAt(presenter.snapshot(), "Wolf/Bar", RenderWidget::Kind::Image), nullptr);
    // The wolf returns to the front first, so that the disabled canvas is the sole reason for the
    // missing image.
    wolf.transform().setPosition({0, 0, 10});
    bar.getComponent<Canvas>()->setEnabled(false);
    world.frames(1);
    EXPECT_EQ(widgetAt(presenter.snapshot(), "Wolf/Bar", RenderWidget::Kind::Image), nullptr)
        << "a disabled canvas draws nothing";
}

TEST(Presenter, MinimapShowsTheMarkersAroundThePlayerNorthUp) {
    test::TestWorld world;
    Presenter presenter(world.engine);
    GameObject& canvas = world.make<Canvas>("Canvas");
    GameObject& panel = world.make<RectTransform>("Map", &canvas.transform());
    panel.getComponent<RectTransform>()->sizeDelta = {200, 200, 0};
    GameObject& dog = world.make("Dog");
    dog.transform().setPosition({50, 0, 50});
    auto& map = *world.make<MinimapController>("Minimap").getComponent<MinimapController>();
    map.player = &dog;
    map.view = &panel;
    map.zoom = 2;  // 100 m across
    // The marker sits on a child object at no offset of its own, so the position on the map has to
    // come from the parent's world position.
    auto mark = [&](const char* name, Vec3 at, const char* icon) {
        GameObject& wolf = world.make(name);
        wolf.transform().setPosition(at);
        world.make<MinimapMarker>("Marker", &wolf.transform()).getComponent<MinimapMarker>()->icon = icon;
    };
    mark("North", {50, 0, 75}, "wolf");
    mark("East", {75, 0, 50}, "sheep");
    mark("FarAway", {300, 0, 50}, "goat");
    world.frames(2);
    const RenderWidget* w = widgetAt(presenter.snapshot(), "Canvas/Map", RenderWidget::Kind::Map);
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->mapSpan, 100);
    EXPECT_FLOAT_EQ(w->mapCentre.x, 50);
    // The map reaches 50 m to each side of the player at x 50, and the goat is 250 m away.
    ASSERT_EQ(w->marks.size(), 3u) << "two markers on the map and the player; the far one is off it";
    EXPECT_EQ(w->marks[0].sprite, "wolf");
    // Marks use fractions of the map from its top left. The wolf, 25 m north (+z), lands at v =
    // 0.5 - 25 / 100 = 0.25; the sheep, 25 m east, at u = 0.75.
    EXPECT_FLOAT_EQ(w->marks[0].u, 0.5f);
    EXPECT_FLOAT_EQ(w->marks[0].v, 0.25f) << "north is up";
    EXPECT_FLOAT_EQ(w->marks[1].u, 0.75f);
    EXPECT_FLOAT_EQ(w->marks[1].v, 0.5f);
    EXPECT_TRUE(w->marks[2].sprite.empty()) << "the player's own mark, in the middle";
}

TEST(Presenter, ScalerBlendsWidthAndHeightRatios) {
    Canvas c;
    EXPECT_FLOAT_EQ(c.scaleFor(1280, 720), 1);
    // At 0 the width alone counts: 640 / 1280 = 0.5, with the height of 1000 ignored. At 1 the
    // height alone counts: 1440 / 720 = 2.
    c.matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(c.scaleFor(640, 1000), 0.5f);
    c.matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(c.scaleFor(640, 1440), 2);
    c.matchWidthOrHeight = 0.5f;
    // The ratios 2 and 1 are blended as powers, giving sqrt(2 * 1), about 1.41, and not the plain
    // average of 1.5.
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
    // The painter adds its box again on each frame, so a single box after three frames shows that
    // the list does not pile up.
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
    // Pausing keeps the clock at the value set below, so running a frame does not move the sun.
    sky.paused = true;
    sky.setSkyTime(0.5f);
    world.frames(1);
    // Copied by value, because the noon sky is compared with the night sky after another frame has
    // refreshed the snapshot.
    const RenderSky noon = presenter.snapshot().sky;
    EXPECT_LT(noon.sunDirection.y, -0.8f) << "the noon sun shines down";
    ASSERT_FALSE(presenter.snapshot().lights.empty());
    sky.setSkyTime(0.0f);
    world.frames(1);
    const RenderSky night = presenter.snapshot().sky;
    // Compares the green and blue parts of the colour overhead.
    EXPECT_LT(night.zenith.z + night.zenith.y, noon.zenith.z + noon.zenith.y) << "night is darker";
    EXPECT_LT(night.sunIntensity, noon.sunIntensity);
}

TEST(Presenter, ALightIsTheSunOnlyWhereNoSkyDrivesTheDay) {
    test::TestWorld world;
    Presenter presenter(world.engine);
    GameObject& lamp = world.make<Light>("Lamp");
    lamp.transform().setRotation(Quat::euler({90, 0, 0}));  // straight down
    auto& light = *lamp.getComponent<Light>();
    // Only the faulty parts change: 0.2 stays, 7 becomes 1 and the nan becomes 1. The intensity of
    // 100 is likewise cut to 8.
    light.color = {0.2f, 7, std::nanf("")};  // out of range: kept to 0..1, 1 for a nan
    light.intensity = 100;
    world.frames(1);
    RenderSky s = presenter.snapshot().sky;
    EXPECT_NEAR(s.sunDirection.y, -1, 1e-4);
    EXPECT_EQ(s.sunColor, (Vec3{0.2f, 1, 1}));
    EXPECT_FLOAT_EQ(s.sunIntensity, 8);
    lamp.setActive(false);
    world.frames(1);
    // With neither an active light nor a sky controller, the snapshot falls back to the noon sky.
    EXPECT_EQ(presenter.snapshot().sky.sunColor, Presenter::skyAt(0.5f).sunColor)
        << "a hidden light counts for nothing";
    // The lamp is switched on again before the sky is added, so both compete and the check shows
    // which one wins. Time 0.3 differs from the noon fallback, so that cannot pass for the
    // controller's sky.
    lamp.setActive(true);
    auto& sky = *world.make<SkyController>("Sky").getComponent<SkyController>();
    sky.paused = true;
    sky.setSkyTime(0.3f);
    world.frames(1);
    s = presenter.snapshot().sky;
    EXPECT_EQ(s.sunColor, Presenter::skyAt(0.3f).sunColor) << "the sky's own sun wins";
    EXPECT_FLOAT_EQ(s.sunIntensity, Presenter::skyAt(0.3f).sunIntensity);
}

}  // namespace
}  // namespace pb
