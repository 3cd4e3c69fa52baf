// The cost of one creation from a template: the wolf of the real content, spawned through the
// scene loader into a world with every service of a run (physics, navigation, storage) and
// destroyed again at once, so the world keeps its size. The world is built once per process.
//
// - BM_SpawnWolf: one wolf spawned (and destroyed); `us_per_spawn`.
// - BM_SpawnWolfFrame: 20 wolves spawned in a frame, run and then destroyed at its end, as a
//   spawner ring filling up does; `us_per_spawn` includes their first frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/runtime.h"
#include "bench_support.h"

namespace {

using pb::bench::Clock;
using pb::bench::nsSince;

constexpr float kFrame = 1.f / 60.f;

pb::app::Runtime& runtime() {
    static pb::app::Runtime* rt = [] {
        pb::app::RuntimeOptions o;
        o.contentDir = pb::app::defaultContentDir();
        o.dataDir = pb::bench::scratchFolder("spawnbench") / "data";
        o.seed = 1;
        o.echoLog = false;
        auto* r = new pb::app::Runtime(o);  // kept to the end of the process, like the bench's world
        r->engine().log().setCapacity(512);
        r->engine().frame(kFrame);
        return r;
    }();
    return *rt;
}

pb::SceneLoader& loader() {
    return *runtime().engine().service<pb::SceneLoader>();
}

void BM_SpawnWolf(benchmark::State& state) {
    pb::Engine& engine = runtime().engine();
    pb::SceneLoader& spawner = loader();
    // The first spawn may read and check the template file; keep that out of the timing.
    if (pb::GameObject* first = spawner.spawn("Wolf", {pb::Vec3{0, 0, 0}, pb::Quat::identity()}))
        engine.destroyImmediate(*first);
    size_t made = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        pb::GameObject* wolf = spawner.spawn("Wolf", {pb::Vec3{1, 0, 1}, pb::Quat::identity()});
        if (wolf) {
            ++made;
            engine.destroyImmediate(*wolf);
        }
    }
    const double ns = nsSince(start);
    state.counters["us_per_spawn"] = ns / 1000.0 / static_cast<double>(state.iterations());
    state.counters["made"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpawnWolf)->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);

void BM_SpawnWolfFrame(benchmark::State& state) {
    constexpr int kWolves = 20;
    pb::Engine& engine = runtime().engine();
    pb::SceneLoader& spawner = loader();
    const auto start = Clock::now();
    for (auto _ : state) {
        for (int i = 0; i < kWolves; ++i)
            if (pb::GameObject* wolf =
                    spawner.spawn("Wolf", {pb::Vec3{static_cast<float>(i), 0, 3}, pb::Quat::identity()}))
                engine.destroy(*wolf);
        engine.frame(kFrame);
    }
    const double ns = nsSince(start);
    state.counters["us_per_spawn"] = ns / 1000.0 / static_cast<double>(state.iterations() * kWolves);
}
BENCHMARK(BM_SpawnWolfFrame)->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
