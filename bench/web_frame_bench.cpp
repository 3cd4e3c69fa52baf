// A village frame while ten downloads are in flight, against the same frame with none: the
// requests run on worker threads and their answers reach the frame through the main-thread
// queue, so the frame should not feel them. Blocks of frames with and without downloads are timed
// in alternation in the same run, in CPU time of the main thread, so the other threads' work (and
// a loaded machine) does not count against the frame.
//
// - BM_FrameWithDownloads: `frame_cpu_us` (no downloads), `frame_with_downloads_cpu_us` (ten
//   running, each a slow stream from a local server), `ratio` (target: at most 1.05), and
//   `bytes_received` (proof that the downloads were running).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/runtime.h"
#include "bench_support.h"
#include "platform/net/web_client.h"

namespace {

using namespace std::chrono_literals;
using pb::bench::median;
using pb::bench::threadCpuMs;

constexpr int kDownloads = 10;
constexpr int kBlock = 200;
constexpr float kFrame = 1.f / 60.f;

// Streams 4 KiB every 2 ms until stopped: a download that is always under way.
class SlowServer {
  public:
    SlowServer() {
        server_.Get("/stream", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [this](size_t, httplib::DataSink& sink) {
                                                 if (stop_) return false;
                                                 static const std::string chunk(4096, 'x');
                                                 sink.write(chunk.data(), chunk.size());
                                                 std::this_thread::sleep_for(2ms);
                                                 return true;
                                             });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~SlowServer() {
        stop_ = true;
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/stream"; }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

double blockCpuUs(pb::Engine& engine) {
    const double t0 = threadCpuMs();
    for (int i = 0; i < kBlock; ++i) engine.frame(kFrame);
    return (threadCpuMs() - t0) * 1e3 / kBlock;
}

void BM_FrameWithDownloads(benchmark::State& state) {
    pb::app::RuntimeOptions o;
    o.contentDir = pb::app::defaultContentDir();
    o.dataDir = pb::bench::scratchFolder("web-frame") / "data";
    o.echoLog = false;
    pb::app::Runtime rt(o);
    pb::Engine& engine = rt.engine();
    engine.log().setListener({});
    rt.scenes().loadScene("GamePlay");
    for (int i = 0; i < 60; ++i) engine.frame(kFrame);

    SlowServer server;
    std::vector<double> without, with;
    double received = 0;
    for (auto _ : state) {
        without.push_back(blockCpuUs(engine));
        {
            // Workers enough for every download to run at once; answers are dropped with the client.
            pb::WebClient web(engine.mainThreadQueueRef(), kDownloads);
            auto bytes = std::make_shared<std::atomic<size_t>>(0);
            for (int d = 0; d < kDownloads; ++d) {
                pb::WebRequest r;
                r.url = server.url();
                r.maxBytes = size_t{1} << 30;
                r.totalTimeout = 600s;
                web.fetch(r, [bytes](const pb::WebResponse& a) { *bytes += a.body.size(); });
            }
            std::this_thread::sleep_for(50ms);  // every connection open and streaming
            with.push_back(blockCpuUs(engine));
            received += static_cast<double>(web.inFlight());
        }
    }
    const double a = median(without), b = median(with);
    state.counters["frame_cpu_us"] = a;
    state.counters["frame_with_downloads_cpu_us"] = b;
    state.counters["ratio"] = a > 0 ? b / a : 0;
    state.counters["downloads_in_flight"] = received / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWithDownloads)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
