// Frame-cost benchmarks of the engine core: Update dispatch, find by tag and resuming sequences.
//
// Each world is built once per process and shared by every benchmark that needs its size, so the
// library's repeated calls while it settles on an iteration count neither rebuild 100 000 objects
// nor leave the heap of a later world shuffled by the frees of an earlier one. The scaling runs
// time a small and a large world in alternation inside one run, so both figures share machine
// state and their ratio reads directly as growth.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace {

using pb::bench::Clock;
using pb::bench::median;
using pb::bench::nsSince;

constexpr float kFrame = 1.f / 60.f;
constexpr int kTaggedObjects = 10;
const char* const kTag = "Collectible";

// Overrides Update and nothing else: the cheapest possible listed component.
class Ticker final : public pb::Component {
  public:
    void Update() override { ++ticks; }
    uint64_t ticks = 0;
};

// Overrides no hook at all, like the many data-only components of a real scene.
class Inert final : public pb::Component {
  public:
    int payload = 0;
};

// Loops forever, one resume per frame.
class FrameLooper final : public pb::Component {
  public:
    pb::Sequence loop() {
        for (;;) {
            ++resumes;
            co_await pb::nextFrame();
        }
    }
    uint64_t resumes = 0;
};

// Loops forever on a timed wait; `interval` decides whether it is due each frame.
class TimedLooper final : public pb::Component {
  public:
    pb::Sequence loop(double interval) {
        for (;;) {
            ++resumes;
            co_await pb::wait(interval);
        }
    }
    uint64_t resumes = 0;
};

std::unique_ptr<pb::Engine> quietEngine() {
    auto engine = std::make_unique<pb::Engine>(1);
    engine->log().setEcho(false);
    return engine;
}

// One world of each kind and size per process. Deliberately never freed: tearing down a few
// hundred thousand objects at exit measures nothing.
template <class World>
World& shared(int64_t size) {
    static auto* worlds = new std::map<int64_t, std::unique_ptr<World>>();
    auto& slot = (*worlds)[size];
    if (!slot) slot = std::make_unique<World>(size);
    return *slot;
}

// ---------------------------------------------------------------- Update dispatch

struct UpdateWorld {
    std::unique_ptr<pb::Engine> engine = quietEngine();
    std::vector<Ticker*> tickers;

    explicit UpdateWorld(int64_t n) {
        tickers.reserve(static_cast<size_t>(n));
        for (int64_t i = 0; i < n; ++i) {
            pb::GameObject& go = engine->createObject("Prop " + std::to_string(i % 64));
            tickers.push_back(&go.addComponent<Ticker>());
            if (i % 2 == 0) go.addComponent<Inert>();
        }
        // The first frame joins the new components to the lists; keep it out of the timing.
        for (int i = 0; i < 3; ++i) engine->frame(kFrame);
    }
    uint64_t totalTicks() const {
        uint64_t sum = 0;
        for (const Ticker* t : tickers) sum += t->ticks;
        return sum;
    }
};

void BM_UpdateDispatch(benchmark::State& state) {
    const int64_t n = state.range(0);
    UpdateWorld& world = shared<UpdateWorld>(n);
    const uint64_t before = world.totalTicks();
    const auto start = Clock::now();
    for (auto _ : state) world.engine->frame(kFrame);
    const double ns = nsSince(start);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["ns_per_component"] = ns / (frames * static_cast<double>(n));
    state.counters["updates_per_frame"] = static_cast<double>(world.totalTicks() - before) / frames;
    state.counters["components"] = static_cast<double>(n);
}
// The warm-up keeps the first benchmark of a process from paying for the clock ramping up.
BENCHMARK(BM_UpdateDispatch)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->MinWarmUpTime(0.3)
    ->Unit(benchmark::kMicrosecond);

// Both sizes in one run: a block of small-world frames, then a block of large-world frames,
// alternating, each block long enough (about 100 000 component updates) to dwarf the clock.
void BM_UpdateDispatchGrowth(benchmark::State& state) {
    constexpr int64_t kSmall = 1'000, kLarge = 100'000;
    constexpr int kSmallFrames = 100, kLargeFrames = 1;
    UpdateWorld& small = shared<UpdateWorld>(kSmall);
    UpdateWorld& large = shared<UpdateWorld>(kLarge);
    std::vector<double> smallNs, largeNs;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kSmallFrames; ++i) small.engine->frame(kFrame);
        double s = nsSince(t0);
        auto t1 = Clock::now();
        for (int i = 0; i < kLargeFrames; ++i) large.engine->frame(kFrame);
        double l = nsSince(t1);
        smallNs.push_back(s / (kSmallFrames * kSmall));
        largeNs.push_back(l / (kLargeFrames * kLarge));
        state.SetIterationTime((s + l) * 1e-9);
    }
    const double small1k = median(smallNs), large100k = median(largeNs);
    state.counters["ns_per_component_1k"] = small1k;
    state.counters["ns_per_component_100k"] = large100k;
    state.counters["growth_ratio"] = large100k / small1k;
}
BENCHMARK(BM_UpdateDispatchGrowth)
    ->MinWarmUpTime(0.3)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

// ---------------------------------------------------------------- find by tag

struct TagWorld {
    std::unique_ptr<pb::Engine> engine = quietEngine();

    explicit TagWorld(int64_t total) {
        const int64_t stride = total / kTaggedObjects;
        for (int64_t i = 0; i < total; ++i) {
            pb::GameObject& go = engine->createObject("Crate " + std::to_string(i % 64));
            if (i % 2 == 0) go.addComponent<Inert>();
            if (i % stride == stride / 2) go.setTag(kTag);
        }
        engine->frame(kFrame);
    }
};

void BM_FindWithTag(benchmark::State& state) {
    TagWorld& world = shared<TagWorld>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(world.engine->findWithTag(kTag));
    state.counters["total_objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FindWithTag)->Arg(1'000)->Arg(100'000);

void BM_FindGameObjectsWithTag(benchmark::State& state) {
    TagWorld& world = shared<TagWorld>(state.range(0));
    size_t found = 0;
    for (auto _ : state) {
        auto all = world.engine->findGameObjectsWithTag(kTag);
        found = all.size();
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["found"] = static_cast<double>(found);
    state.counters["total_objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FindGameObjectsWithTag)->Arg(1'000)->Arg(100'000);

// Both totals in one run, for both finds; the ratios should sit near 1.
void BM_FindByTagScaling(benchmark::State& state) {
    constexpr int kCalls = 2'000;
    TagWorld& small = shared<TagWorld>(1'000);
    TagWorld& large = shared<TagWorld>(100'000);
    std::vector<double> one1k, one100k, all1k, all100k;
    auto timeOne = [&](pb::Engine& e) {
        auto t = Clock::now();
        for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(e.findWithTag(kTag));
        return nsSince(t) / kCalls;
    };
    auto timeAll = [&](pb::Engine& e) {
        auto t = Clock::now();
        for (int i = 0; i < kCalls; ++i) {
            auto v = e.findGameObjectsWithTag(kTag);
            benchmark::DoNotOptimize(v.data());
        }
        return nsSince(t) / kCalls;
    };
    for (auto _ : state) {
        one1k.push_back(timeOne(*small.engine));
        one100k.push_back(timeOne(*large.engine));
        all1k.push_back(timeAll(*small.engine));
        all100k.push_back(timeAll(*large.engine));
        state.SetIterationTime((one1k.back() + one100k.back() + all1k.back() + all100k.back()) * kCalls *
                               1e-9);
    }
    const double a = median(one1k), b = median(one100k), c = median(all1k), d = median(all100k);
    state.counters["findWithTag_ns_1k"] = a;
    state.counters["findWithTag_ns_100k"] = b;
    state.counters["findWithTag_ratio"] = b / a;
    state.counters["findAll_ns_1k"] = c;
    state.counters["findAll_ns_100k"] = d;
    state.counters["findAll_ratio"] = d / c;
}
BENCHMARK(BM_FindByTagScaling)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// ---------------------------------------------------------------- destroy

// A churn of short-lived objects (shots, pickups) in a world of `total` long-lived ones.
struct ChurnWorld {
    std::unique_ptr<pb::Engine> engine = quietEngine();
    std::vector<pb::GameObject*> shortLived;

    explicit ChurnWorld(int64_t total) {
        for (int64_t i = 0; i < total; ++i)
            engine->createObject("Crate " + std::to_string(i % 64)).addComponent<Inert>();
        engine->frame(kFrame);
    }
    void spawn(int count) {
        for (int i = 0; i < count; ++i) {
            pb::GameObject& go = engine->createObject("Shot");
            go.addComponent<Inert>();
            shortLived.push_back(&go);
        }
    }
    void destroyAll() {
        for (pb::GameObject* go : shortLived) engine->destroy(*go);
        shortLived.clear();
    }
};

// Per frame: create 100 objects and ask for their destroy, which happens at that frame's end.
// The figure is per object created and destroyed; it should not depend on the world's size.
void BM_CreateDestroyChurn(benchmark::State& state) {
    constexpr int kChurn = 100;
    ChurnWorld& world = shared<ChurnWorld>(state.range(0));
    const auto start = Clock::now();
    for (auto _ : state) {
        world.spawn(kChurn);
        world.destroyAll();
        world.engine->frame(kFrame);
    }
    const double ns = nsSince(start);
    state.counters["ns_per_object"] = ns / (static_cast<double>(state.iterations()) * kChurn);
    state.counters["live_objects"] = static_cast<double>(world.engine->liveObjectCount());
}
BENCHMARK(BM_CreateDestroyChurn)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- sequences

// What each looping sequence waits for between its resumes.
enum class Pause { NextFrame, ShortWait, LongWait };

template <Pause kPause>
struct SequenceWorld {
    std::unique_ptr<pb::Engine> engine = quietEngine();
    std::vector<FrameLooper*> frameLoopers;
    std::vector<TimedLooper*> timedLoopers;

    explicit SequenceWorld(int64_t n) {
        for (int64_t i = 0; i < n; ++i) {
            pb::GameObject& go = engine->createObject("Walker " + std::to_string(i % 64));
            if constexpr (kPause == Pause::NextFrame) {
                auto& c = go.addComponent<FrameLooper>();
                c.startSequence(c.loop());
                frameLoopers.push_back(&c);
            } else {
                // 0.01 s is shorter than a 60 Hz frame, so such a sequence is due every frame;
                // the long wait is never due and measures a sequence that is only checked.
                auto& c = go.addComponent<TimedLooper>();
                c.startSequence(c.loop(kPause == Pause::ShortWait ? 0.01 : 1e9));
                timedLoopers.push_back(&c);
            }
        }
        for (int i = 0; i < 3; ++i) engine->frame(kFrame);
    }
    uint64_t resumes() const {
        uint64_t sum = 0;
        for (const FrameLooper* l : frameLoopers) sum += l->resumes;
        for (const TimedLooper* l : timedLoopers) sum += l->resumes;
        return sum;
    }
};

template <Pause kPause>
void BM_Sequences(benchmark::State& state) {
    const int64_t n = state.range(0);
    auto& world = shared<SequenceWorld<kPause>>(n);
    const uint64_t before = world.resumes();
    const auto start = Clock::now();
    for (auto _ : state) world.engine->frame(kFrame);
    const double ns = nsSince(start);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["ns_per_sequence"] = ns / (frames * static_cast<double>(n));
    state.counters["resumes_per_frame"] = static_cast<double>(world.resumes() - before) / frames;
    state.counters["running"] = static_cast<double>(world.engine->runningSequences());
}
BENCHMARK(BM_Sequences<Pause::NextFrame>)
    ->Name("BM_SequencesNextFrame")
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sequences<Pause::ShortWait>)
    ->Name("BM_SequencesWait")
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sequences<Pause::LongWait>)
    ->Name("BM_SequencesSleeping")
    ->Arg(10'000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
