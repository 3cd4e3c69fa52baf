// Timed waits, delayed destroys and run() against frame steps, through the engine's own frame.
// Every step and wait is a whole number of ticks of 1/36000 s, so the frame on which a due time
// is first reached is known exactly, without summing times the way the engine does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_world.h"

namespace pb {
namespace {

constexpr int64_t kTicksPerSecond = 36000;

struct Noter : Component {
    Sequence waitAndNote(double seconds, uint64_t* frame) {
        co_await wait(seconds);
        *frame = engine().time().frameCount;
    }
    Sequence waitRealAndNote(double seconds, uint64_t* frame) {
        co_await waitRealtime(seconds);
        *frame = engine().time().frameCount;
    }
};

struct FixedCounter : Component {
    int n = 0;
    void FixedUpdate() override { ++n; }
};

struct StepCase {
    const char* name;
    std::vector<int64_t> ticks;  // frame steps, repeated in turn
    int64_t scaleNum = 1, scaleDen = 1;
};

const StepCase kSteps[] = {
    {"1/30", {1200}},
    {"0.02", {720}},
    {"1/60", {600}},
    {"1/144", {250}},
    {"varying", {1200, 250, 720, 600, 90, 1500}},
    {"0.02 at time scale 0.7", {720}, 7, 10},
    {"1/60 at time scale 0.15", {600}, 15, 100},
};
// 0.01 s to 10 s; 4.1 and 10.1 are the special attacks' cool-downs.
const int64_t kWaits[] = {360, 1800, 3600, 5400, 9000, 10800, 12000, 18000, 36000, 90000, 147600, 360000};

// The game passes its frame step in single precision; a desktop loop may pass a double.
enum class StepAs { Float, Double };

TEST(WaitTiming, AWaitEndsOnTheFirstFrameWhoseGameTimeReachesItAtAnyStep) {
    for (const StepCase& k : kSteps)
        for (StepAs as : {StepAs::Float, StepAs::Double}) {
            const std::string label =
                std::string(k.name) + (as == StepAs::Float ? " (float step)" : " (double step)");
            test::TestWorld w;
            w.engine.time().timeScale = static_cast<float>(k.scaleNum) / static_cast<float>(k.scaleDen);
            size_t next = 0;
            auto frame = [&] {
                const int64_t t = k.ticks[next++ % k.ticks.size()];
                const double s = static_cast<double>(t) / kTicksPerSecond;
                if (as == StepAs::Float)
                    w.engine.frame(static_cast<float>(s));
                else
                    w.engine.frame(s);
                return t;
            };
            for (int i = 0; i < 37; ++i) frame();  // the clock away from zero and the cycle mid-way

            auto& n = *w.make<Noter>("noter").getComponent<Noter>();
            struct Pending {
                int64_t ticks;
                const char* how;
                uint64_t resumed = 0;
                Ref<GameObject> doomed;
            };
            std::vector<Pending> pending;
            for (int64_t wt : kWaits)
                for (const char* how : {"double wait", "float wait", "real-time wait", "delayed destroy"})
                    pending.push_back({wt, how, 0, {}});
            const uint64_t startFrame = w.engine.time().frameCount;
            for (Pending& p : pending) {
                const double seconds = static_cast<double>(p.ticks) / kTicksPerSecond;
                const std::string how = p.how;
                if (how == "double wait")
                    n.startSequence(n.waitAndNote(seconds, &p.resumed));
                else if (how == "float wait")
                    n.startSequence(n.waitAndNote(static_cast<float>(seconds), &p.resumed));
                else if (how == "real-time wait")
                    n.startSequence(n.waitRealAndNote(seconds, &p.resumed));
                else {
                    GameObject& go = w.engine.createObject("doomed");
                    p.doomed = &go;
                    w.engine.destroy(go, static_cast<float>(seconds));
                }
            }
            // Scaled and real ticks since the start, in exact arithmetic.
            int64_t scaled = 0, real = 0;
            std::vector<uint64_t> expectScaled(pending.size()), expectReal(pending.size());
            size_t open = pending.size() * 2;
            // Three frames past the last due one, where a late resume would show.
            for (int after = 0; after < 3; after += open == 0) {
                const int64_t t = frame();
                real += t;
                scaled += t * k.scaleNum;  // in units of 1/scaleDen ticks
                const uint64_t f = w.engine.time().frameCount;
                for (size_t i = 0; i < pending.size(); ++i) {
                    Pending& p = pending[i];
                    if (!expectScaled[i] && scaled >= p.ticks * k.scaleDen) {
                        expectScaled[i] = f;
                        --open;
                    }
                    if (!expectReal[i] && real >= p.ticks) {
                        expectReal[i] = f;
                        --open;
                    }
                    if (std::string(p.how) == "delayed destroy" && !p.doomed && !p.resumed) p.resumed = f;
                }
                ASSERT_LT(f - startFrame, 100000u) << label;
            }
            for (size_t i = 0; i < pending.size(); ++i) {
                const Pending& p = pending[i];
                const bool realTime = std::string(p.how) == "real-time wait";
                const uint64_t expected = realTime ? expectReal[i] : expectScaled[i];
                EXPECT_EQ(p.resumed, expected)
                    << label << ", " << p.how << " of " << static_cast<double>(p.ticks) / kTicksPerSecond
                    << " s: frames after the start " << p.resumed - startFrame << " instead of "
                    << expected - startFrame;
            }
        }
}

TEST(WaitTiming, RunTakesTheFramesThatMakeUpItsSeconds) {
    struct Case {
        float step;
        double seconds;
        uint64_t frames;
    };
    for (Case k : {Case{0.02f, 1, 50}, Case{0.02f, 0.1, 5}, Case{1.f / 60, 1, 60}, Case{1.f / 144, 10, 1440},
                   Case{1.f / 30, 0.5, 15}}) {
        test::TestWorld w;
        w.engine.run(k.seconds, k.step);
        EXPECT_EQ(w.engine.time().frameCount, k.frames) << k.step << " for " << k.seconds << " s";
    }
}

TEST(WaitTiming, FixedStepsKeepPaceWithTheFrames) {
    struct Case {
        float step;
        uint64_t frames;
        int fixedSteps;  // of 0.02 s
    };
    for (Case k : {Case{0.02f, 500, 500}, Case{0.01f, 1000, 500}, Case{1.f / 60, 600, 500},
                   Case{1.f / 144, 1440, 500}, Case{0.04f, 250, 500}}) {
        test::TestWorld w;
        auto& c = *w.make<FixedCounter>("fixed").getComponent<FixedCounter>();
        for (uint64_t i = 0; i < k.frames; ++i) w.engine.frame(k.step);
        EXPECT_EQ(c.n, k.fixedSteps) << k.step;
    }
}

}  // namespace
}  // namespace pb
