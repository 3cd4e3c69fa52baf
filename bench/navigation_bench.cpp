// Navigation benchmarks on a village-sized world: a 400 x 400 m ground with a hill, houses and
// trees, generated from a fixed seed.
//
// - BM_NavMeshBuild: a cold Recast build of the village (all cores, and one), and the same mesh
//   loaded from the disk cache (hash, read, validate, hand to Detour).
// - BM_CrowdUpdate/N: one engine frame with N agents walking long paths across the village;
//   BM_CrowdGrowth times 100, 500 and 1 000 agents in alternation in one run and reports the cost
//   per agent of each and its growth.
// - BM_StoppedAgents/1000: the same frame with those agents stopped: out of the crowd, free.
// - BM_PathQueryRatio: our calculatePath against the same query written directly on Detour
//   (nearest polygons, findPath, findStraightPath) on the very same mesh, alternating, with the
//   ratio of the two (target: below 1.5).
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_cache.h"
#include "platform/navigation/navigation_world.h"

namespace {

using pb::bench::Clock;
using pb::bench::median;
using pb::bench::nsSince;

constexpr float kFrame = 1.f / 60.f;
constexpr float kSize = 400;
constexpr float kGrid = 4;  // ground triangles every 4 m

float groundHeight(float x, float z) {
    // A hill of 18 m in the north-east quarter, and a gentle roll everywhere.
    const float dx = x - 280, dz = z - 260;
    return 18.f * std::exp(-(dx * dx + dz * dz) / (2 * 45.f * 45.f)) +
           0.6f * std::sin(x * 0.05f) * std::cos(z * 0.04f);
}

pb::NavMeshGeometry village() {
    pb::NavMeshGeometry g;
    const int n = static_cast<int>(kSize / kGrid);
    std::vector<pb::Vec3> verts;
    std::vector<int> idx;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float x = static_cast<float>(i) * kGrid, z = static_cast<float>(j) * kGrid;
            verts.push_back({x, groundHeight(x, z), z});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            idx.insert(idx.end(), {a, b, d, a, d, c});
        }
    g.addMesh(verts, idx, pb::kNavAreaWalkable);
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> pos(10, kSize - 10), unit(0, 1);
    // Houses on a loose grid, some turned; trees scattered.
    for (int hx = 0; hx < 9; ++hx)
        for (int hz = 0; hz < 9; ++hz) {
            if (unit(rng) < 0.25f) continue;
            const float x = 30 + static_cast<float>(hx) * 42 + unit(rng) * 10;
            const float z = 30 + static_cast<float>(hz) * 42 + unit(rng) * 10;
            const float y = groundHeight(x, z);
            g.addBox({x, y + 2, z}, {4 + unit(rng) * 3, 3, 3 + unit(rng) * 3},
                     pb::Quat::angleAxis(unit(rng) < 0.3f ? 35 : 0, pb::Vec3::up()), pb::kNavAreaNotWalkable);
        }
    for (int t = 0; t < 300; ++t) {
        const float x = pos(rng), z = pos(rng);
        g.addBox({x, groundHeight(x, z) + 2, z}, {0.5f, 2.5f, 0.5f}, {}, pb::kNavAreaNotWalkable);
    }
    return g;
}

const pb::NavMeshGeometry& villageGeometry() {
    static const auto* g = new pb::NavMeshGeometry(village());
    return *g;
}

const std::filesystem::path& benchFolder() {
    return pb::bench::scratchFolder("navbench");
}

// An engine with the village's mesh, built once per process (and cached for the cache runs).
struct Village {
    std::unique_ptr<pb::Engine> engine = std::make_unique<pb::Engine>(1);
    std::unique_ptr<pb::NavigationWorld> nav;

    Village() {
        engine->log().setEcho(false);
        pb::NavigationOptions o;
        o.cacheFolder = benchFolder() / "navcache";
        nav = std::make_unique<pb::NavigationWorld>(*engine, o);
        nav->build(villageGeometry());
    }
    // A random point on the mesh.
    pb::Vec3 randomPoint(std::mt19937& rng) const {
        std::uniform_real_distribution<float> d(5, kSize - 5);
        for (;;) {
            const float x = d(rng), z = d(rng);
            if (auto hit = nav->samplePosition({x, groundHeight(x, z), z}, 2)) return hit->position;
        }
    }
};

// ---------------------------------------------------------------- build

void BM_NavMeshBuildCold(benchmark::State& state) {
    pb::Engine engine(1);
    engine.log().setEcho(false);
    pb::NavigationOptions o;  // no cache folder: every build is a Recast build
    o.buildThreads = static_cast<int>(state.range(0));
    pb::NavigationWorld nav(engine, o);
    const pb::NavMeshGeometry& g = villageGeometry();
    for (auto _ : state) benchmark::DoNotOptimize(nav.build(g));
    state.counters["tiles"] = static_cast<double>(nav.lastBuild().tiles);
    state.counters["triangles"] = static_cast<double>(g.triangleCount());
    state.counters["threads"] =
        o.buildThreads == 0 ? static_cast<double>(std::thread::hardware_concurrency()) : o.buildThreads;
}
BENCHMARK(BM_NavMeshBuildCold)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NavMeshBuildFromCache(benchmark::State& state) {
    pb::Engine engine(1);
    engine.log().setEcho(false);
    pb::NavigationOptions o;
    o.cacheFolder = benchFolder() / "navcache-load";
    pb::NavigationWorld nav(engine, o);
    const pb::NavMeshGeometry& g = villageGeometry();
    nav.build(g);  // fills the cache
    bool allCached = true;
    for (auto _ : state) {
        nav.build(g);
        allCached &= nav.lastBuild().source == pb::NavBuildReport::Source::Cache;
    }
    if (!allCached) state.SkipWithError("the mesh did not come from the cache");
    const pb::NavMeshCache cache(o.cacheFolder);
    state.counters["file_MiB"] =
        static_cast<double>(std::filesystem::file_size(cache.fileFor(nav.lastBuild().key))) / (1 << 20);
}
BENCHMARK(BM_NavMeshBuildFromCache)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// ---------------------------------------------------------------- crowd

// N agents walking from random points to random points at least 150 m away: at 3.5 m/s none
// arrives within a benchmark's frames, so every frame has all N in the crowd.
struct Crowd {
    Village& village;
    std::vector<pb::NavMeshAgent*> agents;
    std::vector<pb::Vec3> goals;

    Crowd(Village& v, int64_t n) : village(v) {
        std::mt19937 rng(static_cast<unsigned>(n));
        for (int64_t i = 0; i < n; ++i) {
            pb::GameObject& go = village.engine->createObject("Walker");
            go.transform().setPosition(village.randomPoint(rng));
            agents.push_back(&go.addComponent<pb::NavMeshAgent>());
            agents.back()->setEnabled(false);  // out of the world until its crowd runs
            pb::Vec3 goal;
            do goal = village.randomPoint(rng);
            while (pb::distance(goal, go.transform().position()) < 150);
            goals.push_back(goal);
        }
    }
    void begin() {
        for (size_t i = 0; i < agents.size(); ++i) {
            agents[i]->setEnabled(true);
            agents[i]->setDestination(goals[i]);
        }
        for (int i = 0; i < 5; ++i) village.engine->frame(kFrame);  // plans, and the crowd settles
    }
    void end() {
        for (pb::NavMeshAgent* a : agents) a->setEnabled(false);
    }
    size_t moving() const { return village.nav->movingAgentCount(); }
};

Village& sharedVillage() {
    static auto* v = new Village();
    return *v;
}

Crowd& sharedCrowd(int64_t n) {
    static auto* crowds = new std::map<int64_t, std::unique_ptr<Crowd>>();
    auto& slot = (*crowds)[n];
    if (!slot) slot = std::make_unique<Crowd>(sharedVillage(), n);
    return *slot;
}

void BM_CrowdUpdate(benchmark::State& state) {
    Crowd& crowd = sharedCrowd(state.range(0));
    crowd.begin();
    const size_t moving = crowd.moving();
    double ns = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        crowd.village.engine->frame(kFrame);
        ns += nsSince(t0);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["moving_agents"] = static_cast<double>(moving);
    state.counters["still_moving"] = static_cast<double>(crowd.moving());
    state.counters["ms_per_frame"] = ns / frames * 1e-6;
    state.counters["us_per_agent"] = ns / (frames * static_cast<double>(moving)) * 1e-3;
    crowd.end();
}
BENCHMARK(BM_CrowdUpdate)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(600);

// The same agents stopped on their way: out of the crowd, they should cost nothing a frame.
void BM_StoppedAgents(benchmark::State& state) {
    Crowd& crowd = sharedCrowd(state.range(0));
    crowd.begin();
    for (pb::NavMeshAgent* a : crowd.agents) a->stop();
    double ns = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        crowd.village.engine->frame(kFrame);
        ns += nsSince(t0);
    }
    state.counters["moving_agents"] = static_cast<double>(crowd.moving());
    state.counters["us_per_frame"] = ns / static_cast<double>(state.iterations()) * 1e-3;
    for (pb::NavMeshAgent* a : crowd.agents) a->resume();
    crowd.end();
}
BENCHMARK(BM_StoppedAgents)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The three sizes in one run, each for a block of frames in turn: their per-agent costs share
// the machine's state, so the growth reads directly.
void BM_CrowdGrowth(benchmark::State& state) {
    const int64_t sizes[] = {100, 500, 1000};
    for (int64_t n : sizes) sharedCrowd(n);
    std::vector<double> perAgent[3], perFrame[3];
    constexpr int kBlock = 20;
    for (auto _ : state) {
        double total = 0;
        for (int s = 0; s < 3; ++s) {
            Crowd& c = sharedCrowd(sizes[s]);
            c.begin();
            const auto t0 = Clock::now();
            for (int f = 0; f < kBlock; ++f) c.village.engine->frame(kFrame);
            const double ns = nsSince(t0);
            c.end();
            c.village.engine->frame(kFrame);
            total += ns;
            perFrame[s].push_back(ns / kBlock);
            perAgent[s].push_back(ns / (kBlock * static_cast<double>(sizes[s])));
        }
        state.SetIterationTime(total * 1e-9);
    }
    const char* names[] = {"100", "500", "1000"};
    for (int s = 0; s < 3; ++s) {
        state.counters[std::string("ms_per_frame_") + names[s]] = median(perFrame[s]) * 1e-6;
        state.counters[std::string("us_per_agent_") + names[s]] = median(perAgent[s]) * 1e-3;
    }
    state.counters["growth_per_agent_1000_vs_100"] = median(perAgent[2]) / median(perAgent[0]);
}
BENCHMARK(BM_CrowdGrowth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// ---------------------------------------------------------------- path queries

// The same query written directly on Detour, on a Detour mesh made from the very tiles the
// navigation world loaded.
struct DirectDetour {
    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    std::vector<dtPolyRef> path = std::vector<dtPolyRef>(4096);
    std::vector<float> straight = std::vector<float>(256 * 3);
    std::vector<unsigned char> flags = std::vector<unsigned char>(256);
    std::vector<dtPolyRef> refs = std::vector<dtPolyRef>(256);
    dtQueryFilter filter;

    explicit DirectDetour(const pb::NavMeshTiles& tiles) {
        dtNavMeshParams p;
        std::memset(&p, 0, sizeof p);
        p.orig[0] = tiles.origin.x;
        p.orig[1] = tiles.origin.y;
        p.orig[2] = tiles.origin.z;
        p.tileWidth = tiles.tileWidth;
        p.tileHeight = tiles.tileHeight;
        p.maxTiles = tiles.maxTiles;
        p.maxPolys = tiles.maxPolys;
        mesh->init(&p);
        for (const auto& t : tiles.tiles) {
            auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(t.size()), DT_ALLOC_PERM));
            std::memcpy(data, t.data(), t.size());
            mesh->addTile(data, static_cast<int>(t.size()), DT_TILE_FREE_DATA, 0, nullptr);
        }
        query->init(mesh, 8192);
    }
    ~DirectDetour() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
    int corners(const pb::Vec3& from, const pb::Vec3& to) {
        const float ext[3] = {2, 2, 2};
        const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
        dtPolyRef sr, er;
        float sp[3], ep[3];
        query->findNearestPoly(a, ext, &filter, &sr, sp);
        query->findNearestPoly(b, ext, &filter, &er, ep);
        if (!sr || !er) return 0;
        int n = 0;
        query->findPath(sr, er, sp, ep, &filter, path.data(), &n, static_cast<int>(path.size()));
        if (n == 0) return 0;
        if (path[static_cast<size_t>(n - 1)] != er)
            query->closestPointOnPoly(path[static_cast<size_t>(n - 1)], ep, ep, nullptr);
        int count = 0;
        query->findStraightPath(sp, ep, path.data(), n, straight.data(), flags.data(), refs.data(), &count,
                                256);
        return count;
    }
};

struct PathPairs {
    std::vector<std::pair<pb::Vec3, pb::Vec3>> pairs;
    std::unique_ptr<DirectDetour> direct;
    PathPairs() {
        Village& v = sharedVillage();
        std::mt19937 rng(7);
        while (pairs.size() < 200) {
            const pb::Vec3 a = v.randomPoint(rng), b = v.randomPoint(rng);
            if (pb::distance(a, b) > 100) pairs.emplace_back(a, b);
        }
        std::string problem;
        auto tiles = pb::NavMeshCache(benchFolder() / "navcache").load(v.nav->lastBuild().key, problem);
        direct = std::make_unique<DirectDetour>(*tiles);
    }
};

PathPairs& sharedPairs() {
    static auto* p = new PathPairs();
    return *p;
}

void BM_PathQueryRatio(benchmark::State& state) {
    Village& v = sharedVillage();
    PathPairs& pp = sharedPairs();
    std::vector<double> ours, detour;
    size_t mismatched = 0;
    for (auto _ : state) {
        double o = 0, d = 0;
        for (size_t i = 0; i < pp.pairs.size(); ++i) {
            const auto& [a, b] = pp.pairs[i];
            // Each goes first every other time, so neither always finds the caches warmed by the other.
            size_t ourCorners = 0;
            int theirCorners = 0;
            for (int k = 0; k < 2; ++k) {
                const auto t0 = Clock::now();
                if ((i + static_cast<size_t>(k)) % 2 == 0) {
                    const pb::NavPath p = v.nav->calculatePath(a, b);
                    o += nsSince(t0);
                    ourCorners = p.corners.size();
                    benchmark::DoNotOptimize(p.corners.data());
                } else {
                    theirCorners = pp.direct->corners(a, b);
                    d += nsSince(t0);
                }
            }
            mismatched += static_cast<size_t>(theirCorners) != ourCorners;
        }
        ours.push_back(o / static_cast<double>(pp.pairs.size()));
        detour.push_back(d / static_cast<double>(pp.pairs.size()));
        state.SetIterationTime((o + d) * 1e-9);
    }
    if (mismatched) state.SkipWithError("the two queries disagree");
    state.counters["ours_us"] = median(ours) * 1e-3;
    state.counters["detour_us"] = median(detour) * 1e-3;
    state.counters["ratio"] = median(ours) / median(detour);
}
BENCHMARK(BM_PathQueryRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
