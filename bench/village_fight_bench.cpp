// One frame of the village fight (village_fight_world.h), timed whole: logic, physics
// (character controllers, triggers, sphere queries) and navigation together. The world is built
// once per process and shared by every benchmark, as in core_bench, on a throw-away data folder.
//
// Beside every timed frame, in alternation, a raw Detour crowd of as many agents on the very
// same nav mesh (loaded from the fight's own cache file) is updated by the same step: the cost of
// moving that many creatures with nothing but Detour, against which the whole frame is measured.
// Its agents start where the wolves stand at the start of a block and run at the dog, with a
// wolf's size and speed and the engine's avoidance settings.
//
// - BM_VillageFight/N: ms per frame with N wolves, the raw crowd's ms and the ratio, and the
//   frame's time per stage of the frame order.
// - BM_VillageFightGrowth: 50, 100, 300 and 500 wolves timed in turn inside one run, with the
//   per-wolf cost at 500 over the per-wolf cost at 50 and the ratio to the raw crowd at each.
// - BM_VillageFightSnapshot/N: the CPU cost of the present step (the render snapshot a renderer
//   draws from) with N wolves, and the draw calls of its colour pass with and without instancing.
// - BM_VillageFightPicture/N: the OpenGL renderer drawing that snapshot at 1280x720 into an
//   off-screen target, waited for; needs a display (run under xvfb-run for Mesa's software
//   rasteriser) and is skipped with a message without one.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/desktop/desktop_window.h"
#include "platform/navigation/nav_mesh_cache.h"
#include "platform/navigation/navigation_world.h"
#include "platform/render/opengl/gl_renderer.h"
#include "platform/render/presenter.h"
#include "village_fight_world.h"

namespace {

using pb::bench::Clock;
using pb::bench::kFrame;
using pb::bench::median;
using pb::bench::msSince;
using pb::bench::VillageFight;

constexpr int kMaxWolves = 500;
// The wolf template's capsule and run speed, and the engine's agent acceleration.
constexpr float kWolfRadius = 0.4f, kWolfHeight = 1.f, kWolfSpeed = 5.f, kAcceleration = 8.f;

// Detour alone: a mesh, a query and a crowd, set up as the navigation world sets up its own.
class RawCrowd {
  public:
    bool load(VillageFight& f) {
        pb::app::Runtime& rt = f.runtime();
        std::string problem;
        auto tiles =
            pb::NavMeshCache(rt.dataDir().path("navcache")).load(rt.navigation().lastBuild().key, problem);
        if (!tiles || tiles->empty()) return false;
        dtNavMeshParams p;
        std::memset(&p, 0, sizeof p);
        p.orig[0] = tiles->origin.x;
        p.orig[1] = tiles->origin.y;
        p.orig[2] = tiles->origin.z;
        p.tileWidth = tiles->tileWidth;
        p.tileHeight = tiles->tileHeight;
        p.maxTiles = tiles->maxTiles;
        p.maxPolys = tiles->maxPolys;
        if (dtStatusFailed(mesh_->init(&p))) return false;
        for (const auto& t : tiles->tiles) {
            auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(t.size()), DT_ALLOC_PERM));
            std::memcpy(data, t.data(), t.size());
            mesh_->addTile(data, static_cast<int>(t.size()), DT_TILE_FREE_DATA, 0, nullptr);
        }
        if (dtStatusFailed(query_->init(mesh_, 2048))) return false;
        if (!crowd_->init(kMaxWolves, kWolfRadius, mesh_)) return false;
        dtObstacleAvoidanceParams oa;
        std::memcpy(&oa, crowd_->getObstacleAvoidanceParams(1), sizeof oa);
        oa.velBias = 0.5f;  // the engine's medium quality
        oa.adaptiveDivs = 5;
        oa.adaptiveRings = 2;
        oa.adaptiveDepth = 2;
        crowd_->setObstacleAvoidanceParams(1, &oa);
        return true;
    }

    // One agent where each wolf stands, all running at the dog.
    int place(const std::vector<pb::GameObject*>& wolves, const pb::Vec3& dog) {
        for (int i = 0; i < crowd_->getAgentCount(); ++i)
            if (crowd_->getAgent(i)->active) crowd_->removeAgent(i);
        dtCrowdAgentParams ap;
        std::memset(&ap, 0, sizeof ap);
        ap.radius = kWolfRadius;
        ap.height = kWolfHeight;
        ap.maxAcceleration = kAcceleration;
        ap.maxSpeed = kWolfSpeed;
        ap.collisionQueryRange = ap.radius * 12;
        ap.pathOptimizationRange = ap.radius * 30;
        ap.separationWeight = 2;
        ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
        ap.obstacleAvoidanceType = 1;
        const float ext[3] = {2, 4, 2};
        constexpr float kFarExt[3] = {30, 60, 30};
        dtPolyRef target = 0;
        float targetPos[3];
        const float d[3] = {dog.x, dog.y, dog.z};
        query_->findNearestPoly(d, ext, crowd_->getFilter(0), &target, targetPos);
        int placed = 0;
        for (pb::GameObject* w : wolves) {
            const pb::Vec3 q = w->transform().position();
            const float at[3] = {q.x, q.y, q.z};
            dtPolyRef ref = 0;
            float on[3];
            query_->findNearestPoly(at, ext, crowd_->getFilter(0), &ref, on);
            // A wolf off the mesh (in the water, say) still counts: its agent starts at the mesh
            // nearby, or at the dog.
            if (!ref) query_->findNearestPoly(at, kFarExt, crowd_->getFilter(0), &ref, on);
            if (!ref && target) {
                dtVcopy(on, targetPos);
                ref = target;
            }
            if (!ref) continue;
            const int idx = crowd_->addAgent(on, &ap);
            if (idx < 0) continue;
            ++placed;
            if (target) crowd_->requestMoveTarget(idx, target, targetPos);
        }
        return placed;
    }

    double updateMs(float dt) {
        const auto t0 = Clock::now();
        crowd_->update(dt, nullptr);
        return msSince(t0);
    }

    ~RawCrowd() {
        dtFreeCrowd(crowd_);
        dtFreeNavMeshQuery(query_);
        dtFreeNavMesh(mesh_);
    }

  private:
    dtNavMesh* mesh_ = dtAllocNavMesh();
    dtNavMeshQuery* query_ = dtAllocNavMeshQuery();
    dtCrowd* crowd_ = dtAllocCrowd();
};

// Deliberately never freed: the scene's singletons and the data folder live as long as the process.
VillageFight& sharedFight() {
    static auto* f = new VillageFight(pb::bench::scratchFolder("villagebench") / "data");
    return *f;
}

RawCrowd* sharedCrowd() {
    static RawCrowd* c = [] {
        auto* crowd = new RawCrowd();
        if (!sharedFight().ready() || !crowd->load(sharedFight())) {
            delete crowd;
            return static_cast<RawCrowd*>(nullptr);
        }
        return crowd;
    }();
    return c;
}

bool prepare(benchmark::State& state, VillageFight& f, int wolves) {
    if (!f.ready()) {
        state.SkipWithError(f.error().c_str());
        return false;
    }
    if (!f.setPopulation(wolves)) {
        state.SkipWithError("the spawner did not reach the population");
        return false;
    }
    RawCrowd* crowd = sharedCrowd();
    auto* qm = pb::game::QuestManager::ins;
    if (!crowd || !qm || !qm->Player) {
        state.SkipWithError("the raw crowd could not load the fight's nav mesh");
        return false;
    }
    // The settling frames may have cost a wolf or two; the crowd gets as many as are left.
    const std::vector<pb::GameObject*> live = f.liveWolves();
    if (crowd->place(live, qm->Player->transform().position()) != static_cast<int>(live.size())) {
        state.SkipWithError("the raw crowd could not place an agent for every wolf");
        return false;
    }
    f.prepareBlock();
    return true;
}

// A block of frames, each next to a raw crowd update, the two going first in turn so neither
// always finds the caches warmed by the other.
struct Block {
    std::vector<double> frameMs, crowdMs;        // wall clock
    std::vector<double> frameCpuMs, crowdCpuMs;  // the thread's CPU time
    double wolves = 0, wounded = 0, running = 0;
};

Block timeBlock(VillageFight& f, int frames, int64_t first = 0,
                const std::function<void(double)>& perFrame = {}) {
    Block b;
    RawCrowd& crowd = *sharedCrowd();
    for (int64_t i = first; i < first + frames; ++i) {
        double crowdMs = 0, crowdCpu = 0;
        auto updateCrowd = [&] {
            const double c0 = pb::bench::threadCpuMs();
            crowdMs = crowd.updateMs(kFrame);
            crowdCpu = pb::bench::threadCpuMs() - c0;
        };
        if (i % 2) updateCrowd();
        const double c0 = pb::bench::threadCpuMs();
        const auto t0 = Clock::now();
        f.engine().frame(kFrame);
        const double frameMs = msSince(t0);
        const double frameCpu = pb::bench::threadCpuMs() - c0;
        if (i % 2 == 0) updateCrowd();
        b.frameMs.push_back(frameMs);
        b.crowdMs.push_back(crowdMs);
        b.frameCpuMs.push_back(frameCpu);
        b.crowdCpuMs.push_back(crowdCpu);
        if (perFrame) perFrame(frameMs);
        b.wolves += static_cast<double>(f.liveWolves().size());
        b.wounded += f.wounded();
        b.running += f.running();
    }
    b.wolves /= frames;
    b.wounded /= frames;
    b.running /= frames;
    return b;
}

double mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

void BM_VillageFight(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    VillageFight& f = sharedFight();
    if (!prepare(state, f, n)) return;
    pb::FrameStages stages;
    f.engine().setFrameStages(&stages);
    Block all;
    int64_t i = 0;
    for (auto _ : state) {
        Block b = timeBlock(f, 1, i++, [&](double ms) { state.SetIterationTime(ms * 1e-3); });
        all.frameMs.push_back(b.frameMs[0]);
        all.crowdMs.push_back(b.crowdMs[0]);
        all.frameCpuMs.push_back(b.frameCpuMs[0]);
        all.crowdCpuMs.push_back(b.crowdCpuMs[0]);
        all.wolves += b.wolves;
        all.wounded += b.wounded;
        all.running += b.running;
    }
    f.engine().setFrameStages(nullptr);
    const auto frames = static_cast<double>(state.iterations());
    if (!f.questGoesOn()) state.SkipWithError("the quest ended during the run");
    state.counters["ms_per_frame"] = mean(all.frameMs);
    state.counters["crowd_ms"] = mean(all.crowdMs);
    state.counters["crowd_ratio"] = median(all.frameMs) / median(all.crowdMs);
    state.counters["cpu_ms_per_frame"] = median(all.frameCpuMs);
    state.counters["cpu_crowd_ratio"] = median(all.frameCpuMs) / median(all.crowdCpuMs);
    state.counters["enemies"] = all.wolves / frames;
    state.counters["wounded"] = all.wounded / frames;
    state.counters["running"] = all.running / frames;
    state.counters["chasing"] = f.chasing();
    for (size_t s = 0; s < pb::kFrameStageCount; ++s) {
        const auto stage = static_cast<pb::FrameStage>(s);
        state.counters["ms_" + std::string(pb::frameStageName(stage))] = stages.msPerFrame(stage);
    }
}
BENCHMARK(BM_VillageFight)
    ->Arg(50)
    ->Arg(100)
    ->Arg(300)
    ->Arg(500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// Each round times a block of frames at every level, in turn, in the same world.
void BM_VillageFightGrowth(benchmark::State& state) {
    constexpr std::array<int, 4> kLevels{50, 100, 300, 500};
    constexpr int kFrames = 20;
    VillageFight& f = sharedFight();
    std::array<std::vector<double>, kLevels.size()> ms, crowd, cpu, crowdCpu;
    std::array<double, kLevels.size()> wolves{}, hurt{}, running{};
    for (auto _ : state) {
        double total = 0;
        for (size_t k = 0; k < kLevels.size(); ++k) {
            if (!prepare(state, f, kLevels[k])) return;
            const Block b = timeBlock(f, kFrames);
            ms[k].push_back(mean(b.frameMs));
            crowd[k].push_back(mean(b.crowdMs));
            cpu[k].push_back(median(b.frameCpuMs));
            crowdCpu[k].push_back(median(b.crowdCpuMs));
            wolves[k] += b.wolves;
            hurt[k] += b.wounded;
            running[k] += b.running;
            total += ms[k].back() * kFrames;
        }
        state.SetIterationTime(total * 1e-3);
    }
    if (!f.questGoesOn()) state.SkipWithError("the quest ended during the run");
    const auto rounds = static_cast<double>(state.iterations());
    std::array<double, kLevels.size()> m{}, mc{}, cc{};
    for (size_t k = 0; k < kLevels.size(); ++k) {
        const std::string level = std::to_string(kLevels[k]);
        m[k] = median(ms[k]);
        mc[k] = median(cpu[k]);
        cc[k] = median(crowdCpu[k]);
        running[k] /= rounds;
        state.counters["cpu_ms_" + level] = mc[k];
        state.counters["cpu_crowd_ratio_" + level] = mc[k] / cc[k];
        state.counters["ms_" + level] = m[k];
        state.counters["crowd_ms_" + level] = median(crowd[k]);
        state.counters["crowd_ratio_" + level] = m[k] / median(crowd[k]);
        state.counters["enemies_" + level] = wolves[k] / rounds;
        state.counters["wounded_" + level] = hurt[k] / rounds;
        state.counters["running_" + level] = running[k];
    }
    state.counters["growth_50_to_500_per_enemy"] = (m[3] / kLevels[3]) / (m[0] / kLevels[0]);
    state.counters["cpu_growth_50_to_500_per_enemy"] = (mc[3] / kLevels[3]) / (mc[0] / kLevels[0]);
    // What the per-wolf growth is made of: a wolf biting moves nothing, and the share of wolves
    // running (each moving its controller every frame) rises with the crowd; and the raw crowd's
    // own cost per agent, which grows with the neighbours each agent has to avoid.
    state.counters["cpu_growth_50_to_500_per_running_enemy"] = (mc[3] / running[3]) / (mc[0] / running[0]);
    state.counters["cpu_crowd_growth_50_to_500_per_agent"] = (cc[3] / kLevels[3]) / (cc[0] / kLevels[0]);
    state.counters["ms_per_added_enemy"] = (m[3] - m[0]) / (kLevels[3] - kLevels[0]);
}
BENCHMARK(BM_VillageFightGrowth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VillageFightSnapshot(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    VillageFight& f = sharedFight();
    if (!prepare(state, f, n)) return;
    pb::Presenter presenter(f.engine());
    presenter.setScreenSize(1280, 720);
    f.run(1);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        presenter.capture();
        state.SetIterationTime(msSince(t0) * 1e-3);
    }
    const auto& s = presenter.snapshot();
    const auto calls = s.drawCalls();
    state.counters["objects"] = static_cast<double>(s.objects.size());
    state.counters["draw_calls_instanced"] = static_cast<double>(calls.instanced);
    state.counters["draw_calls_one_by_one"] = static_cast<double>(calls.oneByOne);
}
BENCHMARK(BM_VillageFightSnapshot)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_VillageFightPicture(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    if (!pb::DesktopWindow::displayAvailable()) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    VillageFight& f = sharedFight();
    if (!prepare(state, f, n)) return;
    pb::DesktopWindow window;
    pb::DesktopWindow::Options wo;
    wo.hidden = true;
    wo.vsync = false;
    std::string error;
    if (!window.open(wo, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    pb::GlRenderer renderer(pb::app::defaultContentDir());
    if (!renderer.init(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    pb::OffscreenTarget target(1280, 720);
    pb::Presenter presenter(f.engine());
    presenter.setScreenSize(1280, 720);
    f.run(2);
    target.bind();
    renderer.render(presenter.snapshot(), 1280, 720);  // uploads meshes and glyphs once
    glFinish();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        renderer.render(presenter.snapshot(), 1280, 720);
        glFinish();
        state.SetIterationTime(msSince(t0) * 1e-3);
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["instances"] = renderer.stats().instances;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
BENCHMARK(BM_VillageFightPicture)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
