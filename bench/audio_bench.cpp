// The desktop's sound at full load: many sources playing at once, each moved every frame, mixed
// by OpenAL Soft in real time into its null output (the mixing is done, the result is dropped).
// What is measured is the whole process's CPU time per second of audio: the mixer's thread and
// the frames that place the voices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/desktop/openal_audio_device.h"
#include "platform/render/camera.h"

namespace {

using namespace pb;

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_SourcesPlaying(benchmark::State& state) {
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    const int count = static_cast<int>(state.range(0));
    Engine engine(1);
    engine.log().setEcho(false);
    GameObject& cam = engine.createObject("Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    OpenAlAudioDevice device(engine);
    OpenAlAudioDevice::Options options;
    options.audioFolder = std::string(PB_CONTENT_DIR) + "/audio";
    std::string error;
    if (!device.open(options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<GameObject*> emitters;
    const char* clips[] = {"water", "music_calm", "howl", "growl"};
    for (int i = 0; i < count; ++i) {
        GameObject& go = engine.createObject("Emitter" + std::to_string(i));
        auto& s = go.addComponent<AudioSource>();
        s.clip = clips[i % 4];
        s.loop = true;
        emitters.push_back(&go);
    }
    engine.frame(1.f / 60);
    for (GameObject* go : emitters) go->getComponent<AudioSource>()->Play();
    engine.frame(1.f / 60);
    if (device.activeVoices() != count) state.SkipWithError("not every source got a voice");

    double cpu = 0, wall = 0, frameCpuMs = 0;
    int frame = 0;
    for (auto _ : state) {
        // One second of audio, at 60 frames a second.
        const double cpu0 = processCpuSeconds();
        const auto start = bench::Clock::now();
        for (int f = 0; f < 60; ++f, ++frame) {
            const double t0 = bench::threadCpuMs();
            for (size_t i = 0; i < emitters.size(); ++i) {
                const float a = static_cast<float>(frame) * 0.02f + static_cast<float>(i);
                emitters[i]->transform().setPosition({10 * std::cos(a), 1, 10 * std::sin(a)});
            }
            engine.frame(1.f / 60);
            frameCpuMs += bench::threadCpuMs() - t0;
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667 * (f + 1)));
        }
        cpu += processCpuSeconds() - cpu0;
        wall += bench::msSince(start) / 1000;
    }
    state.counters["voices"] = device.activeVoices();
    state.counters["cpu_percent_of_a_core"] = wall > 0 ? 100 * cpu / wall : 0;
    state.counters["frame_cpu_ms_per_audio_s"] = frameCpuMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SourcesPlaying)->Arg(0)->Arg(64)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
