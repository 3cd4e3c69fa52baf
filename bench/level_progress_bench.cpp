// Saving and reading a world's level-progress file. A save (encode, temporary file, write, flush,
// rename, flush of the folder) is set against a raw durable write of the same bytes (create,
// write, flush), measured in alternation in one run: `save_ratio` is the target (at most 1.2).
// Decoding a 1,000-level file shows what the level screen pays on every visit.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "bench_support.h"
#include "platform/formats/level_data_format.h"
#include "platform/formats/level_progress_file.h"

namespace {

pb::LevelDataRecord levels(int n) {
    pb::LevelDataRecord r;
    r.Stars = std::vector<int32_t>(static_cast<size_t>(n), 0);
    r.Levels = std::vector<bool>(static_cast<size_t>(n), false);
    for (int i = 0; i < n / 2; ++i) {
        (*r.Stars)[static_cast<size_t>(i)] = 3;
        (*r.Levels)[static_cast<size_t>(i)] = true;
    }
    return r;
}

void rawWrite(const std::filesystem::path& file, const std::string& bytes) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("open failed");
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
        throw std::runtime_error("write failed");
    ::close(fd);
}

void BM_ProgressSaveAgainstRawWrite(benchmark::State& state) {
    const auto& dir = pb::bench::scratchFolder("progress");
    const auto record = levels(static_cast<int>(state.range(0)));
    const std::string bytes = pb::encodeLevelData(record);
    std::vector<double> save, raw;
    for (auto _ : state) {
        auto t = pb::bench::Clock::now();
        pb::saveLevelProgress(dir / "Village.dat", record);
        save.push_back(pb::bench::nsSince(t));
        t = pb::bench::Clock::now();
        rawWrite(dir / "raw.dat", bytes);
        raw.push_back(pb::bench::nsSince(t));
    }
    state.counters["save_us"] = pb::bench::median(save) / 1000;
    state.counters["raw_us"] = pb::bench::median(raw) / 1000;
    state.counters["save_ratio"] = pb::bench::median(save) / pb::bench::median(raw);
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ProgressSaveAgainstRawWrite)->Arg(10)->Arg(1000)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_DecodeThousandLevels(benchmark::State& state) {
    const std::string bytes = pb::encodeLevelData(levels(1000));
    for (auto _ : state) {
        auto r = pb::decodeLevelData(bytes);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeThousandLevels)->Unit(benchmark::kMicrosecond);

void BM_EncodeThousandLevels(benchmark::State& state) {
    const auto record = levels(1000);
    for (auto _ : state) benchmark::DoNotOptimize(pb::encodeLevelData(record));
}
BENCHMARK(BM_EncodeThousandLevels)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
