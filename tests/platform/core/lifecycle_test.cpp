/*
 * Drives small worlds frame by frame and checks when component hooks run, when objects die and how
 * they are found, copied and kept. Probe components write "object.hook" lines into the fixture's
 * journal through a global pointer, and tests compare those lines with an expected list. Other
 * tests use counters or references that read empty once their object is gone. Hooks such as Awake
 * can write during creation, so tests that look at later frames clear the journal first.
 */
#include <gtest/gtest.h>

#include "platform/core/type_builder.h"
#include "test_world.h"

namespace pb {
namespace {

using test::Journal;
using test::TestWorld;

// Set by the fixture for the length of one test. It is null while the fixture's members are
// destroyed, so hooks run by the world's own teardown write nothing.
Journal* gJournal = nullptr;

struct Probe : Component {
    void note(const char* hook) {
        if (gJournal) gJournal->add(gameObject().name() + "." + hook);
    }
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void OnDisable() override { note("OnDisable"); }
    void Start() override { note("Start"); }
    void FixedUpdate() override { note("FixedUpdate"); }
    void Update() override { note("Update"); }
    void LateUpdate() override { note("LateUpdate"); }
    void OnGUI() override { note("OnGUI"); }
    void OnDestroy() override { note("OnDestroy"); }
};

// Counts fixed steps, so a test can compare the number with the simulated time.
struct FixedCounter : Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

struct UpdateOnly : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

// TearDown runs before the members are destroyed, and the world, declared last, goes before the
// journal.
class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override { gJournal = &journal; }
    void TearDown() override { gJournal = nullptr; }
    Journal journal;
    TestWorld world;
};

TEST_F(Lifecycle, OneFrameRunsHooksInDocumentedOrder) {
    world.engine.time().fixedDeltaTime = TestWorld::kFrame;  // exactly one fixed step a frame
    world.make<Probe>("a");
    world.frames(2);
    // Awake and OnEnable come from making the object, before a frame runs. Start appears once,
    // ahead of the first fixed step, and is absent from frame 2.
    std::vector<std::string> expected = {
        "a.Awake",       "a.OnEnable",                                                // creation
        "a.Start",       "a.FixedUpdate", "a.Update",     "a.LateUpdate", "a.OnGUI",  // frame 1
        "a.FixedUpdate", "a.Update",      "a.LateUpdate", "a.OnGUI",                  // frame 2
    };
    EXPECT_EQ(journal.lines, expected);
}

// A component that prepares itself in Start must never step unprepared, whatever the frame
// step and however many fixed steps a frame holds, also when it is made inside a fixed step.
TEST(LifecycleStart, StartRunsBeforeFirstFixedUpdateAtAnyFrameStep) {
    // Counts the steps taken before Start has run; any value above zero means that the order was
    // broken.
    struct Prepared : Component {
        bool ready = false;
        int unpreparedSteps = 0;
        int steps = 0;
        void Start() override { ready = true; }
        void FixedUpdate() override {
            ++steps;
            if (!ready) ++unpreparedSteps;
        }
    };
    // Makes its object from inside a fixed step, the hardest moment for the rule. The reference
    // reads empty until then, so one object is made however many steps follow.
    struct Maker : Component {
        Ref<Prepared> made;
        void FixedUpdate() override {
            if (!made) made = &engine().createObject("made").addComponent<Prepared>();
        }
    };
    // With the default fixed step of 0.02 s these give one step a frame, frames that may hold
    // none, and about five steps in one frame.
    for (float dt : {0.02f, 1.f / 60.f, 0.1f}) {
        SCOPED_TRACE(dt);
        TestWorld world;
        auto& early = *world.make<Prepared>("early").getComponent<Prepared>();
        auto& maker = *world.make<Maker>("maker").getComponent<Maker>();
        for (int i = 0; i < 6; ++i) world.engine.frame(dt);
        ASSERT_TRUE(maker.made);
        // Without these two checks the test would pass even if no fixed step had run.
        EXPECT_GT(early.steps, 0);
        EXPECT_GT(maker.made->steps, 0);
        EXPECT_EQ(early.unpreparedSteps, 0);
        EXPECT_EQ(maker.made->unpreparedSteps, 0);
    }
}

// Not a Component, so finding it requires a cast across to another base, not just up the
// component's own line.
struct Greeter {
    virtual ~Greeter() = default;
    virtual int greet() const = 0;
};
struct BaseProbe : Component {};
// Greeter is the second base, so its part of the object can lie at another address than the
// component. Look-up must return the adjusted pointer.
struct DerivedProbe : BaseProbe, Greeter {
    int greet() const override { return 7; }
};

// Look-up by type learns each pair of types once; asking again, from other objects and for
// other classes, must keep giving what a dynamic_cast gives.
TEST_F(Lifecycle, LookUpByTypeFindsBasesAndInterfacesEveryTime) {
    // UpdateOnly comes first, so a look-up for the other types has to pass over a component that
    // does not match.
    auto& a = world.make<UpdateOnly, DerivedProbe>("a");
    auto& b = world.make<BaseProbe>("b");
    // The first round meets each pair of types for the first time and the second repeats it.
    // Misses are asked twice as well, since a remembered "no" must stay "no".
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(a.getComponent<BaseProbe>(), a.getComponent<DerivedProbe>());
        ASSERT_NE(a.getComponent<Greeter>(), nullptr);
        EXPECT_EQ(a.getComponent<Greeter>()->greet(), 7);
        EXPECT_EQ(a.getComponent<Greeter>(), dynamic_cast<Greeter*>(a.getComponent<DerivedProbe>()));
        // Both components count as Component, so the base type gives two.
        EXPECT_EQ(a.getComponents<Component>().size(), 2u);
        EXPECT_NE(b.getComponent<BaseProbe>(), nullptr);
        EXPECT_EQ(b.getComponent<DerivedProbe>(), nullptr);
        EXPECT_EQ(b.getComponent<Greeter>(), nullptr);
        EXPECT_EQ(b.getComponent<UpdateOnly>(), nullptr);
    }
}

TEST_F(Lifecycle, MovedObjectsAreNotedOnceTrackedAndOverflowAsksForAFullRead) {
    auto& parent = world.make<>("parent");
    auto& child = world.make<>("child", &parent.transform());
    std::vector<GameObject*> moved;
    parent.transform().setPosition({1, 0, 0});
    EXPECT_TRUE(world.engine.takeMovedObjects(moved));
    EXPECT_TRUE(moved.empty());  // not tracked yet

    // Notes begin here: the earlier move to x = 1 is not reported later, and the move to x = 2 is.
    world.engine.trackMovedObjects();
    parent.transform().setPosition({2, 0, 0});
    auto& gone = world.make<>("gone");
    gone.transform().setPosition({3, 0, 0});
    // Destroyed after it moved but before the notes are taken, so a pointer left in the list would
    // dangle.
    world.engine.destroyImmediate(gone);
    ASSERT_TRUE(world.engine.takeMovedObjects(moved));
    EXPECT_EQ(moved, std::vector<GameObject*>{&parent});  // the child moves with it; the dead are left out
    // Taking the notes empties them, so a second call with no move between succeeds with nothing.
    EXPECT_TRUE(world.engine.takeMovedObjects(moved));
    EXPECT_TRUE(moved.empty());

    // The <= makes kMovedNoteLimit + 1 moves, one more than the limit. They are all of one object,
    // so repeated moves can overflow too.
    for (size_t i = 0; i <= Engine::kMovedNoteLimit; ++i) child.transform().setLocalPosition({0, 0, 1.f * i});
    // False means that the list is incomplete and the caller must read all objects again. Taking
    // it also clears the overflow, so the next call succeeds.
    EXPECT_FALSE(world.engine.takeMovedObjects(moved));
    EXPECT_TRUE(world.engine.takeMovedObjects(moved));
}

TEST_F(Lifecycle, FrameStagesCountOnlyFramesRunWhileAttached) {
    world.make<UpdateOnly>("a");
    FrameStages stages;
    world.engine.setFrameStages(&stages);
    world.frames(3);
    // Detached before the two further frames, which must not be counted, and before the local
    // stages object goes out of scope.
    world.engine.setFrameStages(nullptr);
    world.frames(2);
    EXPECT_EQ(stages.frames(), 3u);
    double total = 0;
    for (size_t s = 0; s < kFrameStageCount; ++s) {
        EXPECT_GE(stages.seconds(static_cast<FrameStage>(s)), 0)
            << frameStageName(static_cast<FrameStage>(s));
        total += stages.seconds(static_cast<FrameStage>(s));
    }
    // Single stages may measure zero on a coarse clock, so just the sum has to be positive.
    EXPECT_GT(total, 0);
    stages.reset();
    EXPECT_EQ(stages.frames(), 0u);
    // With no frames counted the average must be 0, not the result of a division by zero.
    EXPECT_EQ(stages.msPerFrame(FrameStage::Update), 0);
}

TEST_F(Lifecycle, DisableAndEnableCallHooksAndLeaveDispatch) {
    auto& go = world.make<Probe>("a");
    world.frames(1);
    // Drops the lines of creation and of the first frame, Start among them.
    journal.lines.clear();
    go.getComponent<Probe>()->setEnabled(false);
    world.frames(1);
    go.getComponent<Probe>()->setEnabled(true);
    world.frames(1);
    std::vector<std::string> seen;
    // The fixed step is left at its default here, so how many fall into these frames is not part
    // of the check.
    for (auto& l : journal.lines)
        if (l != "a.FixedUpdate") seen.push_back(l);
    // The disabled frame adds nothing between OnDisable and OnEnable, and enabling again does not
    // repeat Awake or Start.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"a.OnDisable", "a.OnEnable", "a.Update", "a.LateUpdate", "a.OnGUI"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivation) {
    auto& parent = world.make("parent");
    // Must come before the child is made, so that the component is added under an inactive parent
    // and its Awake is held back.
    parent.setActive(false);
    auto& child = world.engine.createObject("child", &parent.transform());
    child.addComponent<Probe>();
    world.frames(1);
    EXPECT_TRUE(journal.lines.empty());
    parent.setActive(true);
    // The hooks run inside setActive itself, without waiting for a frame.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
    parent.setActive(false);
    EXPECT_EQ(journal.lines.back(), "child.OnDisable");
    // The child's own flag stays true while the parent's hides it, which is why activating the
    // parent is enough to wake it.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
}

TEST_F(Lifecycle, DestroyIsDeferredToEndOfFrameAndRefsReadEmpty) {
    struct Killer : Component {
        Ref<GameObject> victim;
        bool sawAliveAfterDestroy = false;
        void Update() override {
            if (victim) {
                engine().destroy(*victim);
                // Read right after the call, in the same Update: the reference must still be set,
                // because the object lives on until the end of the frame.
                sawAliveAfterDestroy = static_cast<bool>(victim);
            }
        }
    };
    auto& victim = world.make<Probe>("v");
    auto& killer = world.make<Killer>("k").addComponent<Killer>();
    killer.victim = &victim;
    Ref<GameObject> ref = &victim;
    // A reference to the component must read empty as well, not just the one to its object.
    Ref<Probe> probe = victim.getComponent<Probe>();
    world.frames(1);
    EXPECT_TRUE(killer.sawAliveAfterDestroy);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probe);
    EXPECT_EQ(journal.lines.back(), "v.OnDestroy");
    EXPECT_EQ(world.engine.find("v"), nullptr);
}

TEST_F(Lifecycle, DelayedDestroyWaitsScaledTime) {
    auto& go = world.make("temp");
    Ref<GameObject> ref = &go;
    world.engine.destroy(go, 0.5f);
    // 0.4 s of the 0.5 s have passed, so the object is still there.
    world.seconds(0.4f);
    EXPECT_TRUE(ref);
    // At scale 0 the two seconds add nothing to the wait.
    world.engine.time().timeScale = 0;
    world.seconds(2.f);
    EXPECT_TRUE(ref) << "a delayed destroy counts scaled time";
    world.engine.time().timeScale = 1;
    // The scaled total is now 0.4 + 0.2 = 0.6 s, past the delay.
    world.seconds(0.2f);
    EXPECT_FALSE(ref);
}

// Fixed steps catch up on a slow frame, but never more than a frame's worth of simulation: a huge
// time scale drops the excess instead of stepping for ever.
TEST_F(Lifecycle, FixedStepsCatchUpAtMostMaximumDeltaTimePerFrame) {
    struct Case {
        float frameStep, timeScale;
        int frames, steps;
    } cases[] = {
        {0.02f, 1, 50, 50},    {1.f / 60, 1, 60, 50},    {1.f / 3, 1, 3, 50},   {1.f, 1, 1, 16},
        {1.f / 60, 4, 15, 50}, {1.f / 60, 1e30f, 2, 34}, {0.02f, 1e30f, 1, 17},
    };
    for (const auto& c : cases) {
        // A new world for each case, so no leftover fraction of a step carries over from the one
        // before.
        TestWorld w;
        auto& counter = *w.make<FixedCounter>("f").getComponent<FixedCounter>();
        w.engine.time().timeScale = c.timeScale;
        for (int i = 0; i < c.frames; ++i) w.engine.frame(c.frameStep);
        EXPECT_EQ(counter.steps, c.steps) << c.frameStep << " x" << c.timeScale;
    }
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            // Without the flag each frame would spawn another "late" and the count of Start lines
            // below would not be 1.
            if (done) return;
            done = true;
            engine().createObject("late").addComponent<Probe>();
        }
    };
    world.make<Spawner>("s");
    world.frames(1);
    // Awake and OnEnable run within addComponent, but Start and the frame hooks do not run in the
    // frame that made the object.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    journal.lines.clear();
    world.frames(1);
    ASSERT_GE(journal.lines.size(), 2u);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "late.Start"), 1);
}

TEST_F(Lifecycle, DestroyedDuringUpdateIsSkippedNotCalled) {
    struct Eraser : Component {
        Ref<GameObject> other;
        // The victim is destroyed at once while Update calls are being handed out, so its entry
        // must be skipped. In later frames the reference reads empty and nothing is done.
        void Update() override {
            if (other) engine().destroyImmediate(*other);
        }
    };
    auto& eraser = world.make<Eraser>("e");
    auto& victim = world.make<UpdateOnly>("v");
    eraser.getComponent<Eraser>()->other = &victim;
    world.frames(3);
    EXPECT_EQ(world.engine.find("v"), nullptr);
}

TEST_F(Lifecycle, FindByNamePathTagAndType) {
    auto& root = world.make("Canvas");
    auto& panel = world.engine.createObject("Panel", &root.transform());
    auto& text = world.make<UpdateOnly>("Text", &panel.transform());
    text.setTag("Label");
    EXPECT_EQ(world.engine.find("Text"), &text);
    EXPECT_EQ(world.engine.find("Canvas/Panel/Text"), &text);
    // A leading slash starts the path at a root object, and Panel is a child of Canvas.
    EXPECT_EQ(world.engine.find("/Panel/Text"), nullptr);
    EXPECT_EQ(world.engine.findWithTag("Label"), &text);
    EXPECT_EQ(world.engine.findObjectOfType<UpdateOnly>(), text.getComponent<UpdateOnly>());
    // A changed tag must take effect at once: the old one finds nothing any more.
    text.setTag("Other");
    EXPECT_EQ(world.engine.findWithTag("Label"), nullptr);
    panel.setActive(false);
    EXPECT_EQ(world.engine.find("Text"), nullptr) << "find sees active objects only";
    EXPECT_EQ(world.engine.findObjectOfType<UpdateOnly>(), nullptr);
    // The argument true includes inactive objects, so the component is found although its parent
    // is switched off.
    EXPECT_NE(world.engine.findObjectOfType<UpdateOnly>(true), nullptr);
    // Renamed while inactive, so the new name must hold, and the old one must be gone, when the
    // object becomes visible to find again.
    text.setName("Renamed");
    panel.setActive(true);
    EXPECT_EQ(world.engine.find("Renamed"), &text);
    EXPECT_EQ(world.engine.find("Text"), nullptr);
}

TEST_F(Lifecycle, CopyKeepsFieldsAndRemapsInnerReferences) {
    // One plain value and two references, which a copy must treat differently depending on whether
    // the target lies inside the copied tree.
    struct Holder : Component {
        int value = 0;
        Ref<GameObject> inner;
        Ref<GameObject> outer;
    };
    // A local static, so the type is registered once, when the test first gets here, and before
    // the copy that needs its fields.
    static const bool reg = registerComponent<Holder>("TestHolder", [](TypeBuilder<Holder>& t) {
        t.field("value", &Holder::value).field("inner", &Holder::inner).field("outer", &Holder::outer);
    });
    (void)reg;
    auto& outside = world.make("outside");
    auto& original = world.make<Holder>("orig");
    auto& child = world.engine.createObject("child", &original.transform());
    auto* h = original.getComponent<Holder>();
    h->value = 42;
    h->inner = &child;
    h->outer = &outside;
    GameObject& copy = world.engine.instantiate(original, Vec3{1, 2, 3}, Quat::identity());
    auto* hc = copy.getComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    EXPECT_EQ(hc->value, 42);
    EXPECT_EQ(hc->inner.get(),
              copy.transform().find("child") ? &copy.transform().find("child")->gameObject() : nullptr);
    // Inner must lead to the copy's own child, while outer, which points outside the copied tree,
    // keeps its target.
    EXPECT_NE(hc->inner.get(), &child);
    EXPECT_EQ(hc->outer.get(), &outside);
    EXPECT_EQ(copy.transform().position(), (Vec3{1, 2, 3}));
}

TEST_F(Lifecycle, PersistentObjectsSurviveSceneUnload) {
    // The id has to be read before beginScene, as the scene to unload is the one that these
    // objects were made in.
    int first = world.engine.activeSceneId();
    auto& keep = world.make<Probe>("keep");
    world.make<Probe>("drop");
    world.engine.dontDestroyOnLoad(keep);
    world.engine.beginScene();
    world.engine.unloadScene(first);
    EXPECT_NE(world.engine.find("keep"), nullptr);
    EXPECT_EQ(world.engine.find("drop"), nullptr);
}

}  // namespace
}  // namespace pb
