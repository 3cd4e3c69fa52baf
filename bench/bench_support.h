#pragma once
// What the benchmark programs share: clocks in the units they report, the median they read
// ratios from (a noisy machine spoils single samples, not the middle one), and a scratch folder
// that lives as long as the process.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace pb::bench {

using Clock = std::chrono::steady_clock;

inline double nsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of the calling thread: on a machine shared with other builds, what a frame cost
// without the time it waited for a core.
inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// A folder under the system's temporary one, named once per process and removed at exit. Never
// freed, so the clean-up at exit still finds it.
inline const std::filesystem::path& scratchFolder(const std::string& name) {
    static const std::filesystem::path* dir = [&] {
        auto* d = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            ("pawbound-" + name + "-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*dir, ec);
        });
        return d;
    }();
    return *dir;
}

}  // namespace pb::bench
