// Cost of saved values on a real file in a temporary folder: one write, one read, and a whole
// frame of a world whose sky controller stores the time of day every frame, as the game's does.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/sdk/sky_controller.h"
#include "platform/storage/database.h"
#include "platform/storage/pref_store.h"

namespace {

using pb::bench::Clock;
using pb::bench::median;
using pb::bench::nsSince;

class TempSave {
  public:
    explicit TempSave(const std::string& name) {
        dir_ = pb::bench::scratchFolder("prefs") / name;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        log_.setEcho(false);
        db_.emplace(dir_ / "prefs.db", log_);
        prefs_.emplace(*db_);
    }
    ~TempSave() {
        prefs_.reset();
        db_.reset();
        std::filesystem::remove_all(dir_);
    }
    pb::PrefStore& prefs() { return *prefs_; }

  private:
    std::filesystem::path dir_;
    pb::Log log_;
    std::optional<pb::Database> db_;
    std::optional<pb::PrefStore> prefs_;
};

void BM_SetInt(benchmark::State& state) {
    TempSave save("set");
    int value = 0;
    for (auto _ : state) {
        // A new value each time, so every iteration commits a real change.
        if (!save.prefs().setInt("Exp", ++value)) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_SetInt)->UseRealTime();

void BM_GetInt(benchmark::State& state) {
    TempSave save("get");
    save.prefs().setInt("Exp", 42);
    for (int i = 0; i < 1000; ++i) save.prefs().setInt("Key" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(save.prefs().getInt("Exp"));
}
BENCHMARK(BM_GetInt);

// A world with the sky controller and nothing else, its time stored in the save or not at all.
struct SkyWorld {
    explicit SkyWorld(pb::PrefStore* prefs) : engine(1) {
        engine.log().setEcho(false);
        if (prefs) engine.setService<pb::PrefStore>(prefs);
        engine.createObject("Sky").addComponent<pb::SkyController>();
        engine.frame(kFrame);
    }
    static constexpr float kFrame = 1.f / 60.f;
    pb::Engine engine;
};

// Frames of the world that stores the sky time in the save, timed one by one in blocks that
// alternate with the same world keeping it in memory only, so both share the machine's state.
// The argument is the pause after each stored frame, in microseconds, untimed: a 60 Hz game
// leaves most of its 16.7 ms idle, in which the log is copied into the file on the side (0: frames
// back to back, the worst case, where the writer must copy the log itself now and then). Each
// iteration stores more frames than SQLite's log takes to reach a checkpoint, so the checkpoints'
// cost is in the mean and the worst frame.
void BM_FrameStoringSkyTime(benchmark::State& state) {
    TempSave save("frame");
    SkyWorld onDisk(&save.prefs());
    SkyWorld inMemory(nullptr);
    const auto pause = std::chrono::microseconds(state.range(0));
    constexpr int kBlock = 3000;
    std::vector<double> disk, memory;
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) {
            auto start = Clock::now();
            onDisk.engine.frame(SkyWorld::kFrame);
            disk.push_back(nsSince(start));
            if (pause.count() > 0) std::this_thread::sleep_for(pause);
        }
        for (int i = 0; i < kBlock; ++i) {
            auto start = Clock::now();
            inMemory.engine.frame(SkyWorld::kFrame);
            memory.push_back(nsSince(start));
        }
    }
    if (save.prefs().getFloat(pb::SkyController::kPrefKey, -1) < 0) state.SkipWithError("nothing stored");
    auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        return v.empty() ? 0 : sum / static_cast<double>(v.size());
    };
    auto percentile = [](std::vector<double> v, double p) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
    };
    state.counters["us_per_frame"] = mean(disk) / 1000;
    state.counters["us_per_frame_memory"] = mean(memory) / 1000;
    state.counters["us_store"] = (mean(disk) - mean(memory)) / 1000;
    state.counters["us_median"] = median(disk) / 1000;
    state.counters["us_p999"] = percentile(disk, 0.999) / 1000;
    state.counters["us_worst"] = percentile(disk, 1.0) / 1000;
    state.counters["frames"] = static_cast<double>(disk.size());
}
BENCHMARK(BM_FrameStoringSkyTime)->Arg(0)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
