// Cost of one durable saved-value write and of one read, on a real file in a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/storage/database.h"
#include "platform/storage/pref_store.h"

namespace {

class TempSave {
  public:
    TempSave() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pb-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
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
    TempSave save;
    int value = 0;
    for (auto _ : state) {
        // A new value each time, so every iteration commits a real change.
        if (!save.prefs().setInt("Exp", ++value)) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_SetInt)->UseRealTime();

void BM_GetInt(benchmark::State& state) {
    TempSave save;
    save.prefs().setInt("Exp", 42);
    for (int i = 0; i < 1000; ++i) save.prefs().setInt("Key" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(save.prefs().getInt("Exp"));
}
BENCHMARK(BM_GetInt);

}  // namespace

BENCHMARK_MAIN();
