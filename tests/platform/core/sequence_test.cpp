/*
 * Steps coroutine sequences through a simulated world and checks when they run, pause and die. A
 * Runner supplies sequences that leave traces, either strings in its steps or a counter owned by
 * the test; a test starts one, advances the world and compares the trace. Starting a sequence runs
 * it to its first wait at once, so a trace exists before a frame has passed. The last test stands
 * apart and compares two equally seeded random sources draw by draw.
 */
#include <gtest/gtest.h>

#include "platform/core/random.h"
#include "test_world.h"

namespace pb {
namespace {

using test::TestWorld;

struct Runner : Component {
    std::vector<std::string> steps;
    Sequence waitThenNote(double seconds, std::string tag) {
        steps.push_back(tag + ":begin");
        co_await wait(seconds);
        steps.push_back(tag + ":end");
    }
    // Counts before it waits, so the start itself gives the first tick. The counter is held by
    // pointer and must outlive the sequence.
    Sequence everyFrame(int* counter) {
        for (;;) {
            ++*counter;
            co_await nextFrame();
        }
    }
    Sequence stopsItself() {
        steps.push_back("before");
        stopAllSequences();
        co_await nextFrame();
        steps.push_back("never");
    }
};

TEST(Sequences, RunAtOnceToFirstWaitAndResumeInScaledTime) {
    TestWorld world;
    auto& r = world.make<Runner>("r").addComponent<Runner>();
    r.startSequence(r.waitThenNote(1.0, "a"));
    EXPECT_EQ(r.steps, (std::vector<std::string>{"a:begin"}));
    world.seconds(0.5f);
    world.engine.time().timeScale = 0;
    world.seconds(5.f);
    EXPECT_EQ(r.steps.size(), 1u) << "no wait advances while the time scale is 0";
    world.engine.time().timeScale = 1;
    // 0.5 + 0.45 = 0.95 scaled seconds, still short of 1.0; the next 0.1 makes 1.05 and ends the
    // wait. The 5 seconds at scale 0 add nothing.
    world.seconds(0.45f);
    EXPECT_EQ(r.steps.size(), 1u);
    world.seconds(0.1f);
    EXPECT_EQ(r.steps.back(), "a:end");
}

TEST(Sequences, EndWithOwnerStopInactiveOrDestroy) {
    TestWorld world;
    struct Case {
        const char* what;
        std::function<void(Runner&)> end;
    } cases[] = {
        {"stop all", [](Runner& r) { r.stopAllSequences(); }},
        {"object inactive", [](Runner& r) { r.gameObject().setActive(false); }},
        {"destroyed", [](Runner& r) { r.engine().destroy(r.gameObject()); }},
    };
    for (auto& c : cases) {
        int ticks = 0;
        auto& r = world.make<Runner>(c.what).addComponent<Runner>();
        r.startSequence(r.everyFrame(&ticks));
        world.frames(3);
        int before = ticks;
        c.end(r);
        world.frames(3);
        EXPECT_LE(ticks, before + 1) << c.what;
        EXPECT_EQ(world.engine.runningSequences(), 0u) << c.what;
    }
}

TEST(Sequences, DisablingTheComponentKeepsItsSequences) {
    TestWorld world;
    int ticks = 0;
    auto& r = world.make<Runner>("r").addComponent<Runner>();
    r.startSequence(r.everyFrame(&ticks));
    r.setEnabled(false);
    world.frames(3);
    // One tick at the start plus one in each of the three frames.
    EXPECT_EQ(ticks, 4);
}

TEST(Sequences, StoppingFromInsideIsSafeAndInactiveOwnerCannotStart) {
    TestWorld world;
    auto& r = world.make<Runner>("r").addComponent<Runner>();
    r.startSequence(r.stopsItself());
    world.frames(2);
    EXPECT_EQ(r.steps, (std::vector<std::string>{"before"}));
    r.gameObject().setActive(false);
    EXPECT_EQ(r.startSequence(r.waitThenNote(0, "x")), 0u);
    EXPECT_TRUE(world.log().contains("sequence not started"));
}

TEST(RandomSource, BoundsAndReplay) {
    Random a(42), b(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 20000; ++i) {
        int v = a.range(100, 300);
        ASSERT_GE(v, 100);
        ASSERT_LT(v, 300) << "integer ranges exclude the upper bound";
        ASSERT_EQ(v, b.range(100, 300)) << "the same seed replays";
        float f = a.range(0.f, 1.f);
        // Drawn only to keep b in step with a; without it the next integer comparison would use
        // different draws.
        b.range(0.f, 1.f);
        ASSERT_GE(f, 0.f);
        ASSERT_LE(f, 1.f);
        sawLow |= v == 100;
        sawHigh |= v == 299;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range gives back its bound.
    EXPECT_EQ(a.range(5, 5), 5);
}

}  // namespace
}  // namespace pb
