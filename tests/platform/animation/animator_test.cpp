/*
 * Tests how an Animator plays a controller read from JSON: transitions, exit times, events, fades,
 * layers and the handling of bad input. The fixture writes controller files into the world's data
 * directory, the library loads them from there, and dog() makes an object that carries the
 * animator along with an EventProbe recording the events fired on it. A typical test sets
 * parameters or starts a state, runs frames and then reads state, time and events. Many expected
 * numbers rest on the state lengths and event times in kDog, so a change there shifts them.
 */
#include "platform/animation/animator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/animation/animator_controller_library.h"
#include "platform/core/type_builder.h"
#include "test_world.h"

namespace pb {
namespace {

using test::TestWorld;

// Receives animation events on the animator's object.
struct EventProbe : Component {
    std::vector<std::string> calls;
    // Runs after the call is recorded, so a test can change the animator from inside its own
    // event.
    std::function<void()> onHit;
    void hit(int v) {
        calls.push_back("Hit(" + std::to_string(v) + ")");
        if (onHit) onHit();
    }
    void land() { calls.push_back("Land"); }
    void step() { calls.push_back("Step"); }
};
// Registering during static initialization lets the op names in a controller's events resolve to
// these methods before a test runs.
const bool probeRegistered =
    registerComponent<EventProbe>("TestAnimatorEventProbe", [](TypeBuilder<EventProbe>& t) {
        t.op("Hit", &EventProbe::hit);
        t.op("Land", &EventProbe::land);
        t.op("Step", &EventProbe::step);
    });

// Any-state transitions sit last in the file: they must still win over the current state's.
const char* const kDog = R"({
  "parameters": [{"name": "Run", "type": "bool"}, {"name": "Gait", "type": "int"},
                 {"name": "Depth", "type": "float"}, {"name": "Bark", "type": "trigger"},
                 {"name": "Hurt", "type": "trigger"}, {"name": "Dead", "type": "bool"},
                 {"name": "Ready", "type": "bool"}],
  "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Run", "length": 0.5, "loop": true},
             {"name": "Walk", "length": 1, "loop": true}, {"name": "Swim", "length": 1, "loop": true, "speed": 0.5},
             {"name": "Bark", "length": 0.5}, {"name": "Hurt", "length": 0.4}, {"name": "Dead", "length": 1},
             {"name": "Sit", "length": 1}, {"name": "Wait", "length": 1, "loop": true}],
  "defaultState": "Idle",
  "transitions": [
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Run", "mode": "if"}]},
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Gait", "mode": "equals", "threshold": 1}]},
    {"from": "Idle", "to": "Swim", "conditions": [{"parameter": "Depth", "mode": "greater", "threshold": 0.5}]},
    {"from": "Idle", "to": "Bark", "conditions": [{"parameter": "Bark", "mode": "if"}]},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Run", "mode": "ifNot"}]},
    {"from": "Bark", "to": "Idle", "hasExitTime": true, "exitTime": 1},
    {"from": "Hurt", "to": "Idle", "hasExitTime": true, "exitTime": 1},
    {"from": "Sit", "to": "Idle", "hasExitTime": true, "exitTime": 0.75},
    {"from": "Wait", "to": "Idle", "hasExitTime": true, "exitTime": 0.5,
     "conditions": [{"parameter": "Ready", "mode": "if"}]},
    {"from": "Any", "to": "Hurt", "conditions": [{"parameter": "Hurt", "mode": "if"}]},
    {"from": "Any", "to": "Dead", "conditions": [{"parameter": "Dead", "mode": "if"}]}],
  "events": [{"state": "Bark", "time": 0.3, "op": "Hit", "argument": 7}, {"state": "Bark", "time": 0.5, "op": "Land"},
             {"state": "Walk", "time": 0, "op": "Step"}, {"state": "Walk", "time": 0.5, "op": "Step"}]
})";

class AnimatorTest : public ::testing::Test {
  protected:
    AnimatorTest() { world.engine.setService(&library); }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the library reads it.
        std::ofstream(world.dataDir.path() / (name + ".json"), std::ios::binary) << text;
    }
    Animator& dog(const std::string& controller = "Dog") {
        // Dog.json is written only when it is not there yet, so several dogs in one test share the
        // file.
        if (!std::filesystem::exists(world.dataDir.path() / "Dog.json")) write("Dog", kDog);
        GameObject& go = world.make<Animator, EventProbe>("Dog" + std::to_string(++made));
        Animator& a = *go.getComponent<Animator>();
        a.controller = controller;
        return a;
    }
    static std::vector<std::string>& events(Animator& a) {
        return a.gameObject().getComponent<EventProbe>()->calls;
    }
    size_t warnings() {
        size_t n = 0;
        for (auto& e : world.log().entries()) n += e.level == LogLevel::Warning;
        return n;
    }

    TestWorld world;
    AnimatorControllerLibrary library{world.dataDir.path()};
    int made = 0;
};

// Each case starts from Idle with a fresh animator and gets one frame. The greater mode is strict:
// 0.6 passes the 0.5 threshold and 0.5 itself does not.
TEST_F(AnimatorTest, ParametersOfEachTypeDriveTransitions) {
    struct Case {
        const char* name;
        std::function<void(Animator&)> set;
        const char* state;
    } cases[] = {
        {"bool set", [](Animator& a) { a.setBool("Run", true); }, "Run"},
        {"bool clear", [](Animator& a) { a.setBool("Run", false); }, "Idle"},
        {"int equal", [](Animator& a) { a.setInteger("Gait", 1); }, "Walk"},
        {"int other", [](Animator& a) { a.setInteger("Gait", 2); }, "Idle"},
        {"float above", [](Animator& a) { a.setFloat("Depth", 0.6f); }, "Swim"},
        {"float at threshold", [](Animator& a) { a.setFloat("Depth", 0.5f); }, "Idle"},
        {"trigger", [](Animator& a) { a.setTrigger("Bark"); }, "Bark"},
        {"trigger reset",
         [](Animator& a) {
             a.setTrigger("Bark");
             a.resetTrigger("Bark");
         },
         "Idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Animator& a = dog();
        c.set(a);
        world.frames(1);
        EXPECT_EQ(a.currentStateName(), c.state);
    }
    EXPECT_EQ(warnings(), 0u);
}

TEST_F(AnimatorTest, TriggerIsConsumedOnlyByATransitionThatUsesIt) {
    Animator& a = dog();
    a.setTrigger("Bark");
    world.frames(1);
    ASSERT_TRUE(a.isInState("Bark"));
    // Bark lasts 0.5 s and leaves at its end, so 0.55 s covers it. The 0.5 s after that would show
    // a second bark if the trigger were still set.
    world.seconds(0.55f);  // Bark ends and returns to Idle
    ASSERT_TRUE(a.isInState("Idle"));
    world.seconds(0.5f);
    EXPECT_TRUE(a.isInState("Idle")) << "the trigger was used up by the first bark";

    a.setBool("Run", true);
    world.frames(1);
    ASSERT_TRUE(a.isInState("Run"));
    a.setTrigger("Bark");  // nothing from Run uses it: it waits
    world.frames(3);
    EXPECT_TRUE(a.isInState("Run"));
    a.setBool("Run", false);
    world.frames(1);
    EXPECT_TRUE(a.isInState("Idle"));
    // Run to Idle took the frame before; the waiting trigger can act only now, because its
    // transition starts from Idle.
    world.frames(1);
    EXPECT_TRUE(a.isInState("Bark"));
}

TEST_F(AnimatorTest, ExitTimeOfAPlainStateIsMetOnceReached) {
    Animator& a = dog();
    // Sit is 1 s long with exit time 0.75: at 0.7 s it still holds and at 0.8 s it has gone.
    a.play("Sit");
    world.seconds(0.7f);
    EXPECT_TRUE(a.isInState("Sit"));
    world.seconds(0.1f);
    EXPECT_TRUE(a.isInState("Idle"));
}

// Wait loops every 1 s with its exit at 0.5. Ready is set at 0.7 s, too late for the first loop;
// 1.4 s is still short of the second exit at 1.5 s, and 1.55 s is past it.
TEST_F(AnimatorTest, ExitTimeOfALoopIsMetOnlyAsEachLoopCrossesIt) {
    Animator& a = dog();
    a.play("Wait");
    world.seconds(0.7f);
    a.setBool("Ready", true);  // just after this loop's exit point
    world.seconds(0.7f);
    EXPECT_TRUE(a.isInState("Wait")) << "must wait for the next loop's exit time";
    world.seconds(0.15f);
    EXPECT_TRUE(a.isInState("Idle"));
}

// Idle to Run and Any to Hurt are both open on the same frame, and Hurt wins. After its 0.4 s the
// animator passes through Idle, which is why a further frame is allowed before Run is expected.
TEST_F(AnimatorTest, AnyStateGoesFirstAndDoesNotRestartItsOwnState) {
    Animator& a = dog();
    a.setBool("Run", true);
    a.setTrigger("Hurt");
    world.frames(1);
    EXPECT_TRUE(a.isInState("Hurt"));
    world.seconds(0.45f);
    world.frames(1);
    EXPECT_TRUE(a.isInState("Run")) << "Hurt ended, then Run still held";

    a.setBool("Dead", true);
    world.frames(1);
    ASSERT_TRUE(a.isInState("Dead"));
    world.seconds(0.5f);
    EXPECT_TRUE(a.isInState("Dead"));
    EXPECT_NEAR(a.normalizedTime(), 0.5f, 0.02f) << "the held condition must not re-enter Dead each frame";
}

// After 1.25 s the plain 1 s state stays at 1 and the loop wraps to 0.25. Swim reaches the same
// 0.25 because its state speed of 0.5 times the animator's 2 makes 1.
TEST_F(AnimatorTest, PlainStatesClampLoopsWrapAndSpeedsMultiply) {
    Animator& dead = dog();
    dead.play("Dead");
    Animator& walk = dog();
    walk.play("Walk");
    Animator& swim = dog();
    swim.play("Swim");  // state speed 0.5
    swim.speed = 2;
    world.seconds(1.25f);
    EXPECT_TRUE(dead.isInState("Dead"));
    EXPECT_FLOAT_EQ(dead.normalizedTime(), 1);
    EXPECT_NEAR(walk.normalizedTime(), 0.25f, 1e-3f);
    EXPECT_NEAR(swim.normalizedTime(), 0.25f, 1e-3f);
    EXPECT_FLOAT_EQ(walk.currentStateLength(), 1);
}

TEST_F(AnimatorTest, EventsFireOncePerCrossingInTimeOrder) {
    Animator& bark = dog();
    bark.setTrigger("Bark");
    world.seconds(2);
    // Hit lies at 0.3 s with argument 7, and Land at 0.5 s, exactly the end of Bark, which must
    // still count as crossed.
    EXPECT_EQ(events(bark), (std::vector<std::string>{"Hit(7)", "Land"}))
        << "a plain state fires each event once";

    Animator& walk = dog();
    walk.play("Walk");
    walk.speed = 42;  // 0.7 of a loop per frame: several crossings in some steps
    // The steps end at 0.7, 1.4, 2.1 and 2.8 loops and cross 2, 1, 2 and 1 events.
    world.frames(4);  // 2.8 loops
    EXPECT_EQ(events(walk).size(), 6u) << "0, 0.5, 1, 1.5, 2 and 2.5 loops";
}

TEST_F(AnimatorTest, EventHandlerThatChangesStateEndsTheStep) {
    Animator& a = dog();
    a.gameObject().getComponent<EventProbe>()->onHit = [&a] { a.play("Sit"); };
    a.play("Bark", 0.5f);  // 0.25 s in: Hit and Land are both ahead
    a.speed = 30;          // both are crossed in the next step
    // At 30 times speed a 1/60 s frame covers 0.5 s, from 0.25 to 0.75, past both events. Hit
    // moves the animator to Sit, so the Land of the state left behind must be dropped.
    world.frames(1);
    EXPECT_EQ(events(a), std::vector<std::string>{"Hit(7)"});
    EXPECT_TRUE(a.isInState("Sit"));
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesEverythingButUnscaledAnimators) {
    Animator& a = dog();
    Animator& menu = dog();
    menu.unscaledTime = true;
    a.play("Walk", 0.2f);
    menu.play("Walk", 0.2f);
    world.engine.time().timeScale = 0;
    world.seconds(0.5f);
    EXPECT_NEAR(a.normalizedTime(), 0.2f, 1e-5f);
    EXPECT_TRUE(events(a).empty());
    // The unscaled animator moves from 0.2 to 0.7 and crosses only the event at 0.5; the one at 0
    // lies before its start.
    EXPECT_NEAR(menu.normalizedTime(), 0.7f, 0.02f);
    EXPECT_EQ(events(menu), std::vector<std::string>{"Step"});

    // A play still acts while time stands still, but the trigger is kept until a frame with time
    // passing can use it.
    a.play("Idle");
    a.setTrigger("Bark");
    world.seconds(0.5f);
    EXPECT_TRUE(a.isInState("Idle")) << "no transition while paused";
    world.engine.time().timeScale = 1;
    world.frames(1);
    EXPECT_TRUE(a.isInState("Bark"));
}

TEST_F(AnimatorTest, CrossFadeSwitchesAtOnceAndHoldsOtherTransitionsForItsDuration) {
    Animator& a = dog();
    a.crossFade("Run", 0.25f);
    EXPECT_TRUE(a.isInState("Run"));
    EXPECT_TRUE(a.isInTransition());
    world.seconds(0.2f);  // Run is false: Run -> Idle would fire, but the fade is still running
    EXPECT_TRUE(a.isInState("Run"));
    // With 0.3 s gone the 0.25 s fade is over, so the held Run to Idle may now fire.
    world.seconds(0.1f);
    EXPECT_FALSE(a.isInTransition());
    EXPECT_TRUE(a.isInState("Idle"));
}

// What a renderer is shown: at 0.02 s and 1/60 s steps alike, the state left by a cross-fade
// keeps playing under the new one while the new one's weight rises, and loops wrap.
TEST_F(AnimatorTest, ShowingCarriesTheFadedOutStateUnderTheNewOneUntilTheFadeEnds) {
    for (float step : {0.02f, 1.f / 60}) {
        world.step = step;
        Animator& a = dog();
        world.seconds(0.3);
        // The fade begins 0.3 s into Idle. After 0.25 s more Walk is at 0.25, Idle at 0.55 and the
        // weight at 0.25 / 0.5 = 0.5. Each wait may be off by a frame, hence one step of
        // tolerance, or two where both waits count.
        a.crossFade("Walk", 0.5f);
        world.seconds(0.25);
        Animator::Showing w = a.showing();
        EXPECT_EQ(w.state, "Walk");
        EXPECT_NEAR(w.time, 0.25f, step + 1e-3f);
        EXPECT_FLOAT_EQ(w.length, 1);
        EXPECT_EQ(w.from, "Idle");
        EXPECT_NEAR(w.fromTime, 0.55f, 2 * step + 1e-3f) << "the state left plays on";
        EXPECT_NEAR(w.blend, 0.5f, step / 0.5f + 1e-3f);
        world.seconds(0.3);
        w = a.showing();
        EXPECT_TRUE(w.from.empty());
        EXPECT_FLOAT_EQ(w.blend, 1);
        a.play("Wait");  // 1 s long, looping
        world.seconds(1.2);
        w = a.showing();
        EXPECT_TRUE(w.from.empty()) << "a play does not fade";
        EXPECT_NEAR(w.time, 0.2f, step + 1e-3f) << "wrapped into its length";
        a.play("Dead");  // 1 s, held at its end
        world.seconds(2);
        EXPECT_FLOAT_EQ(a.showing().time, 1);
    }
}

TEST_F(AnimatorTest, UnknownNamesWarnOnceEachAndChangeNothing) {
    Animator& a = dog();
    for (int i = 0; i < 3; ++i) {
        a.setBool("Fly", true);
        EXPECT_FALSE(a.getBool("Fly"));
        EXPECT_FLOAT_EQ(a.getFloat("Run"), 0);  // a bool read as a float
        a.play("Levitate");
        world.frames(1);
    }
    EXPECT_TRUE(a.isInState("Idle"));
    // Three rounds of four wrong calls give one warning each for Fly, for Run read as a float and
    // for Levitate.
    EXPECT_EQ(warnings(), 3u);
    EXPECT_TRUE(world.log().contains("no parameter \"Fly\" in Dog.json"));
    EXPECT_TRUE(world.log().contains("no state \"Levitate\""));
}

TEST_F(AnimatorTest, BrokenOrMissingControllerWarnsOnceAndStaysInert) {
    // The negative length makes the whole file unusable: the animator has no state, and neither
    // five frames nor setBool adds to the single warning.
    write("Broken", R"({"states": [{"name": "Idle", "length": -1}]})");
    Animator& a = dog("Broken");
    world.frames(5);
    a.setBool("Run", true);
    EXPECT_EQ(a.currentStateName(), "");
    EXPECT_FALSE(a.isInState(""));
    EXPECT_EQ(warnings(), 1u);
    EXPECT_TRUE(world.log().contains("Broken.json: states[0].length: expected a positive number"));

    world.engine.setService<AnimatorControllerLibrary>(nullptr);
    Animator& lost = dog("Dog");
    world.frames(2);
    EXPECT_TRUE(world.log().contains("no controller library"));
    EXPECT_EQ(lost.layerCount(), 0);
}

TEST_F(AnimatorTest, RebindsWhenControllerChangesAndResetsWhenReenabled) {
    write("Pup", R"({"parameters": [{"name": "Run", "type": "bool"}], "states": [{"name": "Nap"}]})");
    Animator& a = dog();
    a.setBool("Run", true);
    world.frames(1);
    ASSERT_TRUE(a.isInState("Run"));

    // Switching the object off and on returns state and parameters to their defaults, unless
    // keepStateOnDisable is set, as the second round shows.
    a.gameObject().setActive(false);
    a.gameObject().setActive(true);
    EXPECT_TRUE(a.isInState("Idle"));
    EXPECT_FALSE(a.getBool("Run")) << "parameters return to their defaults";

    a.keepStateOnDisable = true;
    a.setBool("Run", true);
    world.frames(1);
    a.gameObject().setActive(false);
    a.gameObject().setActive(true);
    EXPECT_TRUE(a.isInState("Run"));

    // No frame runs before the checks, so the new controller has to be bound by the next use. Run
    // goes back to false although both files declare it, and Nap, the only state, is entered
    // without a defaultState.
    a.controller = "Pup";
    EXPECT_TRUE(a.isInState("Nap"));
    EXPECT_FALSE(a.getBool("Run"));
}

TEST_F(AnimatorTest, LayersRunSideBySide) {
    write("Tail", R"({"parameters": [{"name": "Wag", "type": "bool"}],
        "layers": [{"states": [{"name": "Idle", "loop": true}]},
                   {"name": "Tail", "states": [{"name": "Still"}, {"name": "Wag", "loop": true}, {"name": "Tuck"}],
                    "transitions": [{"from": "Still", "to": "Wag", "conditions": [{"parameter": "Wag", "mode": "if"}]}]}]})");
    Animator& a = dog("Tail");
    // The parameter belongs to the whole file, but only the second layer has a transition that
    // uses it, so the first stays in Idle.
    a.setBool("Wag", true);
    world.frames(1);
    EXPECT_TRUE(a.isInState("Idle", 0));
    EXPECT_TRUE(a.isInState("Wag", 1));
    a.play("Tuck");  // found in the second layer
    EXPECT_TRUE(a.isInState("Tuck", 1));
    EXPECT_TRUE(a.isInState("Idle", 0));
    // Layers are numbered from 0, so 2 lies past the end and gives an empty name rather than a
    // failure.
    EXPECT_EQ(a.currentStateName(2), "");
}

TEST_F(AnimatorTest, ContentNamingAMissingControllerIsALoadError) {
    write("Dog", kDog);
    struct Ctx : DecodeContext {
        AnimatorControllerLibrary* library;
        std::vector<std::string> errors;
        GameObject* resolveObject(const std::string&) override { return nullptr; }
        bool templateExists(const std::string&) override { return false; }
        bool assetExists(const std::string& kind, const std::string& name) override {
            return kind == "animator" && library->load(name) != nullptr;
        }
        void error(const std::string& m) override { errors.push_back(fieldPath + ": " + m); }
    } ctx;
    ctx.library = &library;
    ctx.fieldPath = "controller";
    Animator& a = world.make("Loaded").addComponent<Animator>();
    // Decoding goes through the registered field, which asks ctx whether the asset exists. Dog
    // loads and adds no error; Dgo has no file, so it adds one, prefixed with fieldPath.
    const FieldInfo* field = TypeRegistry::global().find("Animator")->field("controller");
    field->decode(a, nlohmann::json("Dog"), ctx);
    field->decode(a, nlohmann::json("Dgo"), ctx);
    EXPECT_EQ(ctx.errors, std::vector<std::string>{"controller: no animator controller named \"Dgo\""});
}

}  // namespace
}  // namespace pb
