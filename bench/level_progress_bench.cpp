// Saving and reading a world's level-progress file. A save (encode, temporary file, write, flush,
// rename, flush of the folder) is set against the same durable replace done with bare system
// calls on bytes already encoded (`save_ratio`, target at most 1.2), and against a plain
// overwrite and flush of the file in place, which a crash can tear (`overwrite_ratio`). All three
// run in alternation in one run. The game hands its saves to a worker, so what a frame pays is
// the request (encode and hand-off, `request_us`). Decoding a 1,000-level file shows what the
// level screen pays on every visit.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "bench_support.h"
#include "platform/core/engine.h"
#include "platform/formats/level_data_format.h"
#include "platform/formats/level_progress_file.h"
#include "platform/storage/file_saver.h"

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

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// In place: open with truncation, write, flush. One journal commit, but a crash can leave it torn.
void rawOverwrite(const std::filesystem::path& file, const std::string& bytes) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    check(fd >= 0, "open failed");
    check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0,
          "write failed");
    ::close(fd);
}

// The durable replace with nothing around it: a new file, write, flush, rename, flush the folder.
void rawReplace(const std::filesystem::path& file, const std::string& bytes) {
    const std::string temp = file.string() + ".raw-tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    check(fd >= 0, "open failed");
    check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0,
          "write failed");
    check(::close(fd) == 0 && ::rename(temp.c_str(), file.c_str()) == 0, "rename failed");
    int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    check(dir >= 0 && ::fsync(dir) == 0, "folder flush failed");
    ::close(dir);
}

void BM_ProgressSaveAgainstRawWrite(benchmark::State& state) {
    const auto& dir = pb::bench::scratchFolder("progress");
    const auto record = levels(static_cast<int>(state.range(0)));
    const std::string bytes = pb::encodeLevelData(record);
    pb::Engine engine;
    engine.log().setEcho(false);
    pb::FileSaver saver(engine);
    std::vector<double> save, replace, overwrite, request;
    for (auto _ : state) {
        auto t = pb::bench::Clock::now();
        pb::saveLevelProgress(dir / "Village.dat", record);
        save.push_back(pb::bench::nsSince(t));
        t = pb::bench::Clock::now();
        rawReplace(dir / "replace.dat", bytes);
        replace.push_back(pb::bench::nsSince(t));
        t = pb::bench::Clock::now();
        rawOverwrite(dir / "overwrite.dat", bytes);
        overwrite.push_back(pb::bench::nsSince(t));
        t = pb::bench::Clock::now();
        saver.save(dir / "City.dat", pb::encodeLevelData(record));
        request.push_back(pb::bench::nsSince(t));
        // Untimed: the worker's write must not overlap the next timed ones.
        saver.flush();
    }
    const double s = pb::bench::median(save);
    state.counters["save_us"] = s / 1000;
    state.counters["raw_replace_us"] = pb::bench::median(replace) / 1000;
    state.counters["raw_overwrite_us"] = pb::bench::median(overwrite) / 1000;
    state.counters["request_us"] = pb::bench::median(request) / 1000;
    state.counters["save_ratio"] = s / pb::bench::median(replace);
    state.counters["overwrite_ratio"] = s / pb::bench::median(overwrite);
    state.counters["request_ratio"] = pb::bench::median(request) / pb::bench::median(overwrite);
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
