/*
 * Drives a 2D physics world through scripted frames and checks its trigger events, point queries,
 * falling bodies and pointer presses. Probe components on the objects write each hook they receive
 * to a journal shared through a global pointer, and the tests compare the journal's lines in exact
 * order. Taking the lines also empties the journal, so a test can split a scene into phases and
 * judge each one alone. Objects are built through the world helper, with the collider first and
 * the body added to its object afterwards.
 */
#include "platform/physics2d/physics2d_world.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics2d/box_collider2d.h"
#include "platform/physics2d/circle_collider2d.h"
#include "platform/physics2d/pointer_receiver.h"
#include "platform/physics2d/polygon_collider2d.h"
#include "platform/physics2d/rigidbody2d.h"
#include "platform/physics2d/trigger2d_receiver.h"
#include "platform/render/camera.h"
#include "test_world.h"

namespace pb {
namespace {

// Probes are made by addComponent without arguments, so they reach the journal of the running test
// through this pointer. It is set only between SetUp and TearDown, and a hook that writes needs it
// to be set.
test::Journal* gJournal = nullptr;

// Writes "<object>.<hook>(<other object>)" for every 2D trigger and pointer hook.
struct Probe2D : Component, Trigger2DReceiver, PointerReceiver {
    void note(const std::string& what) { gJournal->add(gameObject().name() + "." + what); }
    void OnTriggerEnter2D(Collider2D& c) override { note("Enter(" + c.gameObject().name() + ")"); }
    void OnTriggerStay2D(Collider2D& c) override { note("Stay(" + c.gameObject().name() + ")"); }
    void OnTriggerExit2D(Collider2D& c) override { note("Exit(" + c.gameObject().name() + ")"); }
    void OnMouseDown() override { note("Down"); }
    void OnMouseDrag() override { note("Drag"); }
    void OnMouseUp() override { note("Up"); }
    std::function<void(Collider2D&)> onEnter;
};

// Runs a handler's action on enter, where game code changes the world inside an event.
struct Meddler : Component, Trigger2DReceiver {
    // Runs at most once: it is swapped for null before the call, so a later enter does nothing.
    // The local copy also keeps the function alive while it runs, even if it changes this
    // component.
    std::function<void()> action;
    void OnTriggerEnter2D(Collider2D&) override {
        if (auto a = std::exchange(action, nullptr)) a();
    }
};

// The source is declared before the input that holds its address, so it is built first and
// destroyed last.
struct World2D : test::TestWorld {
    ScriptedInputSource source;
    Input input{engine, &source};
    Physics2DWorld physics{engine};

    World2D() { step = 0.02f; }

    // The position is set after parenting and the trigger flag before refresh. Tests that change
    // the shape afterwards call refresh again.
    template <class C = BoxCollider2D>
    C& collider(const std::string& name, Vec3 at, bool trigger = false, GameObject* parent = nullptr) {
        GameObject& go = engine.createObject(name, parent ? &parent->transform() : nullptr);
        go.transform().setPosition(at);
        auto& c = go.addComponent<C>();
        c.isTrigger = trigger;
        c.refresh();
        return c;
    }
    Rigidbody2D& body(Collider2D& c, bool kinematic) {
        auto& rb = c.gameObject().addComponent<Rigidbody2D>();
        rb.isKinematic = kinematic;
        return rb;
    }
    // A camera at z -10 looking along +z at the plane z 0, on a 1000 x 1000 screen.
    Camera& camera() {
        GameObject& go = engine.createObject("Cam");
        go.setTag("MainCamera");
        go.transform().setPosition({0, 0, -10});
        auto& cam = go.addComponent<Camera>();
        cam.pixelWidth = cam.pixelHeight = 1000;
        return cam;
    }
};

class Physics2D : public ::testing::Test {
  protected:
    void SetUp() override { gJournal = &journal; }
    void TearDown() override { gJournal = nullptr; }
    // Returns the lines written since the last call and leaves the journal empty. Calling it
    // without using the result discards events a test does not care about.
    std::vector<std::string> take() { return std::exchange(journal.lines, {}); }
    test::Journal journal;
    World2D w;
};

// Three events reach one probe on the zone and two on the item, which makes nine lines. Stay
// starts on the frame after Enter, and the second frame outside the zone adds nothing after Exit.
TEST_F(Physics2D, TriggerEnterStayExitReachEveryReceiverOfBothObjects) {
    auto& zone = w.collider("zone", {0, 0, 0}, true);
    zone.gameObject().addComponent<Probe2D>();
    auto& item = w.collider("item", {-3, 0, 0});
    w.body(item, true);
    item.gameObject().addComponent<Probe2D>();
    item.gameObject().addComponent<Probe2D>();
    // Two static colliders never report, whatever they overlap.
    w.collider("wall", {0, 0, 0}).gameObject().addComponent<Probe2D>();
    w.frames(1);
    EXPECT_TRUE(take().empty());
    // Default boxes are one unit wide, so the item spans 0.4 to 1.4 and overlaps the zone, which
    // ends at 0.5, by 0.1.
    item.transform().setPosition({0.9f, 0, 0});  // touching the zone's edge from inside
    w.frames(2);
    item.transform().setPosition({-3, 0, 0});
    w.frames(2);
    EXPECT_EQ(take(), (std::vector<std::string>{"zone.Enter(item)", "item.Enter(zone)", "item.Enter(zone)",
                                                "zone.Stay(item)", "item.Stay(zone)", "item.Stay(zone)",
                                                "zone.Exit(item)", "item.Exit(zone)", "item.Exit(zone)"}));
}

TEST_F(Physics2D, LeavingTheWorldEndsPairsAtOnceAndAHiddenObjectHearsNothing) {
    auto& zone = w.collider("zone", {0, 0, 0}, true);
    zone.gameObject().addComponent<Probe2D>();
    auto& item = w.collider("item", {0, 0, 0});
    w.body(item, true);
    item.gameObject().addComponent<Probe2D>();
    w.frames(1);
    take();
    // No frame runs between this and the check: the exit must be delivered inside the call itself.
    item.setEnabled(false);  // the item's object stays active: both sides hear the exit
    EXPECT_EQ(take(), (std::vector<std::string>{"zone.Exit(item)", "item.Exit(zone)"}));
    item.setEnabled(true);
    // Enabling the item again lets the pair form anew, so the next case also starts from an
    // overlap.
    w.frames(1);
    take();
    // Here the item's whole object goes inactive, so its own probe stays silent and only the zone
    // hears the exit.
    item.gameObject().setActive(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"zone.Exit(item)"}));
    EXPECT_EQ(w.physics.activePairCount(), 0u);
    // Further frames must not report the ended pair a second time.
    w.frames(2);
    EXPECT_TRUE(take().empty());
}

// The first zone probe notes the enter, then the meddler destroys the item in the middle of that
// event. The exit goes out at once to both zone probes, so the second one hears an exit without
// having heard an enter.
TEST_F(Physics2D, AHandlerThatDestroysTheOtherColliderEndsThePairSafely) {
    auto& zone = w.collider("zone", {0, 0, 0}, true);
    zone.gameObject().addComponent<Probe2D>();
    auto& item = w.collider("item", {0, 0, 0});
    w.body(item, true);
    item.gameObject().addComponent<Probe2D>();
    auto& meddler = zone.gameObject().addComponent<Meddler>();
    meddler.action = [&] { w.engine.destroyImmediate(item.gameObject()); };
    zone.gameObject().addComponent<Probe2D>();  // after the meddler: the item is gone by then
    w.frames(3);
    // Both zone probes hear the exit; the destroyed item hears nothing more.
    EXPECT_EQ(take(), (std::vector<std::string>{"zone.Enter(item)", "zone.Exit(item)", "zone.Exit(item)"}));
    EXPECT_EQ(w.physics.activePairCount(), 0u);
}

// Each shape has an inside point and an outside point close to its edge, which shows that offset,
// scale and rotation are applied.
TEST_F(Physics2D, ShapesHoldThePointsInsideThemAndBadShapesStayOut) {
    auto& box = w.collider<BoxCollider2D>("box", {10, 0, 0});
    box.size = {2, 1, 0};
    // The box now covers x 10 to 12 and y -0.5 to 0.5, so 11.9 is inside and 9.9, close to the
    // object's own position, is outside.
    box.offset = {1, 0, 0};
    box.refresh();
    auto& circle = w.collider<CircleCollider2D>("circle", {20, 0, 0});
    circle.gameObject().transform().setLocalScale({2, 1, 1});
    circle.refresh();  // radius 0.5 at the larger scale: 1
    auto& tri = w.collider<PolygonCollider2D>("tri", {30, 0, 0});
    tri.points = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    tri.refresh();
    // Turned by 90 degrees, the corners (2, 0) and (0, 2) go to (0, 2) and (-2, 0), so the point
    // at x 29.5 is inside and the one at 30.5 is not. No refresh follows, so the query must pick
    // up the new pose by itself.
    tri.transform().setEulerAngles({0, 0, 90});  // the right angle now opens towards -x
    struct Case {
        Vec3 point;
        Collider2D* expected;
    } cases[] = {
        {{11.9f, 0.4f, 0}, &box}, {{9.9f, 0, 0}, nullptr},  {{20.9f, 0, 0}, &circle},
        {{20, 1.1f, 0}, nullptr}, {{29.5f, 0.5f, 0}, &tri}, {{30.5f, 0.5f, 0}, nullptr},
    };
    for (const Case& c : cases) {
        auto hits = w.physics.overlapPoint(c.point);
        const Collider2D* got = hits.empty() ? nullptr : hits.front();
        EXPECT_EQ(got, c.expected) << c.point.x << ", " << c.point.y;
    }

    // Point lists that cannot form a polygon, each with the words the log must contain: too few
    // points, points on one line, points that nearly coincide on a line, and nine points.
    struct Bad {
        std::vector<Vec3> points;
        const char* why;
    } bad[] = {
        {{{0, 0, 0}, {1, 0, 0}}, "2 points"},
        {{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}, "do not enclose"},
        {{{0, 0, 0}, {0, 0, 0}, {0.0001f, 0, 0}, {1, 0, 0}}, "do not enclose"},
        {std::vector<Vec3>(9, Vec3{1, 2, 0}), "9 points"},
    };
    for (const Bad& b : bad) {
        auto& p = w.collider<PolygonCollider2D>("bad", {40, 0, 0});
        p.points = b.points;
        p.refresh();
        EXPECT_TRUE(w.log().contains(b.why)) << b.why;
        EXPECT_TRUE(w.physics.overlapPoint({40, 0, 0}).empty());
        // Removes the object so that the next bad shape is tested alone at the same place.
        w.engine.destroyImmediate(p.gameObject());
    }
    // A box without height has no area. It is left out with a logged reason, and even its own
    // centre does not count as inside.
    auto& flat = w.collider<BoxCollider2D>("flat", {50, 0, 0});
    flat.size = {1, 0, 0};
    flat.refresh();
    EXPECT_TRUE(w.log().contains("PolygonCollider2D on \"bad\""));
    EXPECT_TRUE(w.log().contains("BoxCollider2D on \"flat\" is left out of the 2D world: its size"));
    EXPECT_FALSE(flat.OverlapPoint({50, 0, 0}));
}

TEST_F(Physics2D, DynamicBodiesFallByTheirGravityScaleAndKinematicOnesStay) {
    struct Case {
        bool kinematic;
        float gravityScale;
        bool falls;
    } cases[] = {{false, 1, true}, {false, 0, false}, {true, 1, false}};
    std::vector<Collider2D*> bodies;
    float x = 0;
    for (const Case& c : cases) {
        // Bodies stand 5 apart so that they cannot touch, and at z 3 so that the check below can
        // show that z is kept.
        auto& col = w.collider("body", {x += 5, 10, 3});
        w.body(col, c.kinematic).gravityScale = c.gravityScale;
        bodies.push_back(&col);
    }
    w.seconds(1);
    for (size_t i = 0; i < bodies.size(); ++i) {
        const Vec3 p = bodies[i]->transform().position();
        // A free fall of one second at 9.81 covers about 4.9, from y 10 to about 5.1, so 6
        // separates the falling body from those that stay at 10.
        EXPECT_EQ(p.y < 6, cases[i].falls) << i << ": y " << p.y;
        EXPECT_FLOAT_EQ(p.z, 3) << "the world leaves z alone";
    }
}

// The ground's top is at y 0.5, and both the unit box and the circle of radius 0.5 rest with their
// centre 0.5 above it, at y 1. Two seconds leave time to drop from 3 and settle.
TEST_F(Physics2D, ADynamicBodyRestsOnAStaticOneAndKeepsItsTurnWhenFrozen) {
    auto& ground = w.collider("ground", {0, 0, 0});
    ground.size = {20, 1, 0};
    ground.refresh();
    auto& box = w.collider("box", {0.45f, 3, 0});
    auto& rb = w.body(box, false);
    rb.freezeRotation = true;
    auto& ball = w.collider<CircleCollider2D>("ball", {-5, 3, 0});
    w.body(ball, false);
    ball.isTrigger = false;
    w.seconds(2);
    EXPECT_NEAR(box.transform().position().y, 1, 0.05f);
    EXPECT_NEAR(box.transform().eulerAngles().z, 0, 0.01f);
    EXPECT_NEAR(ball.transform().position().y, 1, 0.05f);
    // A speed near zero shows that the box has come to rest and is not just passing y 1 at that
    // moment.
    EXPECT_NEAR(rb.velocity().y, 0, 0.05f);
}

TEST_F(Physics2D, ScreenPointsTurnIntoWorldPointsAtADepth) {
    EXPECT_FALSE(w.physics.screenToWorldPoint({500, 500, 0}, 10)) << "no main camera";
    Camera& cam = w.camera();
    // A round trip: the z of each screen point is handed back as the depth. The last point lies
    // off the plane z 0, so a fixed depth would fail.
    for (Vec3 world : {Vec3{0, 0, 0}, Vec3{2, -1.5f, 0}, Vec3{-3, 2, 5}}) {
        const Vec3 screen = cam.worldToScreenPoint(world);
        const auto back = w.physics.screenToWorldPoint(screen, screen.z);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->x, world.x, 1e-4f);
        EXPECT_NEAR(back->y, world.y, 1e-4f);
        EXPECT_NEAR(back->z, world.z, 1e-4f);
    }
}

TEST_F(Physics2D, ThePointerPressesTheNearestColliderAndDragsItUntilLetGo) {
    Camera& cam = w.camera();
    // Created first but one unit further from the camera, so the press must go to the nearer
    // collider and not to the older one.
    auto& far = w.collider("far", {0, 0, 1});
    far.gameObject().addComponent<Probe2D>();
    auto& near = w.collider("near", {0, 0, 0});
    near.gameObject().addComponent<Probe2D>();
    const Vec3 onBoth = cam.worldToScreenPoint({0, 0, 0});
    w.source.movePointer(onBoth);
    w.source.pressPointer(0);
    // The first pressed frame gives Down and the two after it give Drag. The frame after the
    // pointer moves away gives the third Drag, and the release gives a single Up.
    w.frames(3);
    w.source.movePointer({0, 0, 0});  // dragging off the collider still drags it
    w.frames(1);
    w.source.releasePointer(0);
    w.frames(2);
    EXPECT_EQ(take(),
              (std::vector<std::string>{"near.Down", "near.Drag", "near.Drag", "near.Drag", "near.Up"}));

    // A finger does the same once touches are reported as the pointer; none is pressed off it.
    w.input.setSimulateMouseWithTouches(true);
    // A touch that begins off every collider must cause no hooks at all, not even an Up when it
    // ends.
    w.source.beginTouch(0, {1, 1, 0});
    w.frames(1);
    w.source.endTouch(0);
    w.frames(1);
    EXPECT_TRUE(take().empty());
    w.source.beginTouch(0, onBoth);
    w.frames(2);
    w.source.endTouch(0);
    w.frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"near.Down", "near.Drag", "near.Up"}));
}

}  // namespace
}  // namespace pb
