// What the roaming spawner's population count costs (SpawnSystem::CheckEnemiesLeft, run after
// every spawn, death and water exit), and that it does not grow with the rest of the scene.
//
// Each world holds 50 spawned creatures ("Wolf_Pooled", tagged "Enemy"), 5 hand-placed ones and
// N unrelated objects (trees, rocks, allies, a few "_Pooled" names under other tags). The
// scaling run times the 1 000 and 100 000 worlds in alternation inside one run, so both figures
// share machine state and their ratio reads directly as growth; a full scan of the scene is
// timed the same way for contrast.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "game/mechanics/spawn_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace {

using pb::bench::Clock;
using pb::bench::median;
using pb::bench::nsSince;

constexpr int kSpawned = 50;
constexpr int kHandPlaced = 5;

struct SpawnWorld {
    std::unique_ptr<pb::Engine> engine = std::make_unique<pb::Engine>(1);
    pb::game::SpawnSystem* spawner = nullptr;

    explicit SpawnWorld(int64_t others) {
        engine->log().setEcho(false);
        const char* const kOtherTags[] = {"Untagged", "Untagged", "Untagged", "Ally", "Friend", "Swim"};
        for (int64_t i = 0; i < others; ++i) {
            // Every 97th unrelated object carries the mark under another tag: not ours to count.
            std::string name = (i % 97 == 0) ? "Bone_Pooled" : "Tree " + std::to_string(i % 64);
            engine->createObject(std::move(name)).setTag(kOtherTags[i % 6]);
        }
        for (int i = 0; i < kHandPlaced; ++i) engine->createObject("Wolf").setTag("Enemy");
        for (int i = 0; i < kSpawned; ++i) engine->createObject("Wolf_Pooled").setTag("Enemy");
        auto& s = engine->createObject("Spawner").addComponent<pb::game::SpawnSystem>();
        s.SpawnerTag = "Enemy";
        s.maxEnemies = 10;  // the population is always above it: the check never starts a run
        spawner = &s;
    }
};

SpawnWorld& shared(int64_t others) {
    static std::map<int64_t, std::unique_ptr<SpawnWorld>> worlds;
    auto& w = worlds[others];
    if (!w) w = std::make_unique<SpawnWorld>(others);
    return *w;
}

void BM_CheckEnemiesLeft(benchmark::State& state) {
    SpawnWorld& w = shared(state.range(0));
    for (auto _ : state) {
        w.spawner->CheckEnemiesLeft();
        benchmark::DoNotOptimize(w.spawner->totalEnemies);
    }
    if (w.spawner->totalEnemies != kSpawned) state.SkipWithError("wrong population count");
    state.counters["population"] = w.spawner->totalEnemies;
    state.counters["other_objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_CheckEnemiesLeft)->Arg(1'000)->Arg(100'000);

// The count as a walk over every root object would do it: what the tag index saves.
int scanCount(pb::Engine& e) {
    int n = 0;
    for (pb::GameObject* go : e.rootObjects(e.activeSceneId()))
        n += go->activeInHierarchy() && go->compareTag("Enemy") &&
             go->name().find("_Pooled") != std::string::npos;
    return n;
}

// 1 000 and 100 000 other objects in one run; count_ratio should sit near 1.
void BM_CountScaling(benchmark::State& state) {
    constexpr int kCalls = 2'000;
    constexpr int kScanCalls = 20;
    SpawnWorld& small = shared(1'000);
    SpawnWorld& large = shared(100'000);
    std::vector<double> count1k, count100k, scan1k, scan100k;
    auto timeCount = [&](SpawnWorld& w) {
        auto t = Clock::now();
        for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(w.spawner->CountEnemies());
        return nsSince(t) / kCalls;
    };
    auto timeScan = [&](SpawnWorld& w) {
        auto t = Clock::now();
        for (int i = 0; i < kScanCalls; ++i) benchmark::DoNotOptimize(scanCount(*w.engine));
        return nsSince(t) / kScanCalls;
    };
    for (auto _ : state) {
        count1k.push_back(timeCount(small));
        count100k.push_back(timeCount(large));
        scan1k.push_back(timeScan(small));
        scan100k.push_back(timeScan(large));
        state.SetIterationTime(
            ((count1k.back() + count100k.back()) * kCalls + (scan1k.back() + scan100k.back()) * kScanCalls) *
            1e-9);
    }
    if (small.spawner->CountEnemies() != kSpawned || large.spawner->CountEnemies() != kSpawned ||
        scanCount(*large.engine) != kSpawned)
        state.SkipWithError("wrong population count");
    const double a = median(count1k), b = median(count100k), c = median(scan1k), d = median(scan100k);
    state.counters["count_ns_1k"] = a;
    state.counters["count_ns_100k"] = b;
    state.counters["count_ratio"] = b / a;
    state.counters["scan_ns_1k"] = c;
    state.counters["scan_ns_100k"] = d;
    state.counters["scan_ratio"] = d / c;
}
BENCHMARK(BM_CountScaling)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
