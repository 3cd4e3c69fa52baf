/*
 * Keeps one live Detour mesh with its query and crowd, and walks agents over it. build() gets
 * tiles from the cache or the builder, swaps the mesh in and sends walking agents back to the
 * pending list. Setting a destination just queues the agent; animate() plans the queued agents
 * with plan(), steps the crowd and copies the results to the transforms. Agents must leave the
 * crowd before the mesh is freed, since their crowd indexes die with it. Even the const queries
 * share scratch buffers in Impl, so two of them must not run on one world at the same time.
 */
#include "platform/navigation/navigation_world.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/navigation/nav_geometry_source.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_builder.h"
#include "platform/navigation/nav_mesh_cache.h"
#include "platform/navigation/nav_mesh_source_box.h"
#include "platform/navigation/nav_mesh_source_mesh.h"

namespace pb {

namespace {

// Size of the query's search pool. A search that runs out of nodes still returns the best path
// found so far, which then shows up as a partial path.
constexpr int kMaxNodes = 8192;
// Length of the shared polygon buffer. A longer path is cut to its first 4096 polygons; its last
// polygon is then not the goal, so it is treated as partial.
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxCorners = 256;
// The crowd's corridors hold 256 polygons and setCorridor needs strictly fewer; a longer plan is
// cut there and Detour re-plans the rest as the agent nears the cut.
constexpr int kCorridorPolys = 255;
// The least distance that counts as arrived, so an agent with a stopping distance of 0 need not
// hit its end exactly.
constexpr float kArriveTolerance = 0.05f;
constexpr int kInitialCrowd = 64;
// Squared lengths, compared without a square root: 1e-6 stands for a shift of 1 millimetre and
// 1e-4 for a speed of 0.01 metres per second.
constexpr float kMovedSq = 1e-6f;
constexpr float kFacingMinSpeedSq = 1e-4f;
// Points from game code are checked before they reach Detour: a NaN or a coordinate whose square
// overflows leaves its nearest-edge search without an edge, which it then dereferences.
constexpr float kMaxCoordinate = 1e6f;

// A comparison with NaN is false, so NaN is refused here without a test of its own, and so is
// infinity.
bool usable(const Vec3& p) {
    return std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate &&
           std::fabs(p.z) <= kMaxCoordinate;
}

void toF(const Vec3& v, float* f) {
    f[0] = v.x;
    f[1] = v.y;
    f[2] = v.z;
}
Vec3 fromF(const float* f) {
    return {f[0], f[1], f[2]};
}

// Sums the legs from `from` through the corners in order; with no corners the result is 0.
float cornersLength(const Vec3& from, const float* corners, int count) {
    float sum = 0;
    Vec3 at = from;
    for (int i = 0; i < count; ++i) {
        const Vec3 c = fromF(corners + i * 3);
        sum += distance(at, c);
        at = c;
    }
    return sum;
}

// The nearest polygon by true distance: Detour's findNearestPoly prefers a polygon under the
// point by a climb-adjusted measure, which is right for placing agents but not for a sample.
class NearestPoly : public dtPolyQuery {
  public:
    NearestPoly(const dtNavMeshQuery& query, const float* center) : query_(query) {
        dtVcopy(center_, center);
    }
    // Detour may call this several times for one query with a batch of polygons each time, so the
    // best result lives in the object and carries over from batch to batch.
    void process(const dtMeshTile* tile, dtPoly** polys, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            const dtPoly* p = polys[i];
            float lo[3], hi[3];
            dtVcopy(lo, &tile->verts[p->verts[0] * 3]);
            dtVcopy(hi, lo);
            for (int j = 1; j < p->vertCount; ++j) {
                dtVmin(lo, &tile->verts[p->verts[j] * 3]);
                dtVmax(hi, &tile->verts[p->verts[j] * 3]);
            }
            // The detail mesh may sit a little off the polygon's own vertices.
            lo[1] -= 0.5f;
            hi[1] += 0.5f;
            float boxSq = 0;
            for (int a = 0; a < 3; ++a) {
                // Distance to the box along one axis, 0 when inside its range. For a box from 1 to
                // 3, a centre at 5 gives max(-4, 0, 2) = 2.
                const float d = std::max({lo[a] - center_[a], 0.f, center_[a] - hi[a]});
                boxSq += d * d;
            }
            // The box encloses the polygon, so its distance is a lower bound for the real one. A
            // box that is no nearer than the best point so far spares the costlier closest-point
            // call.
            if (boxSq >= bestSq) continue;
            float pt[3];
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], center_, pt, nullptr))) continue;
            const float d = dtVdistSqr(pt, center_);
            if (d < bestSq) {
                bestSq = d;
                best = refs[i];
                dtVcopy(bestPt, pt);
            }
        }
    }
    // Also the search limit: a caller that sets it before the query gets just the polygons nearer
    // than that. best stays 0 when none qualifies.
    float bestSq = FLT_MAX;
    dtPolyRef best = 0;
    float bestPt[3] = {0, 0, 0};

  private:
    const dtNavMeshQuery& query_;
    float center_[3];
};

}  // namespace

// Owns the Detour objects and the agent lists. The mesh and query exist together or not at all,
// while the crowd is made when the first agent starts to walk and is dropped with its mesh.
struct NavigationWorld::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    int crowdCapacity = 0;
    float crowdMaxRadius = 1;
    // Indexed by area number, hence one entry more than there are walkable areas; entry 0 is not
    // passed to the filters.
    float costs[kNavMaxArea + 1];
    // An agent is in `moving` exactly while it holds a crowd index, and its movingSlot_ is its
    // place there. A walking agent given a new destination is in `moving` and `pending` at once
    // until plan() runs.
    std::vector<NavMeshAgent*> attached, moving, pending;
    // The area mask behind each filter slot of the crowd. The masks outlive the crowd, so
    // configure() can give a new crowd the same slot numbers.
    uint32_t slotMasks[DT_CROWD_MAX_QUERY_FILTER_TYPE] = {};
    int slotCount = 0;
    bool slotWarned = false;
    // Scratch space for path queries, allocated once and overwritten by the next query. It is
    // mutable so that const queries can use it; a result needed for longer has to be copied out.
    mutable std::vector<dtPolyRef> path = std::vector<dtPolyRef>(kMaxPathPolys);
    mutable std::vector<float> straight = std::vector<float>(kMaxCorners * 3);
    mutable std::vector<unsigned char> straightFlags = std::vector<unsigned char>(kMaxCorners);
    mutable std::vector<dtPolyRef> straightRefs = std::vector<dtPolyRef>(kMaxCorners);

    Impl() { std::fill(std::begin(costs), std::end(costs), 1.f); }
    ~Impl() { freeMesh(); }

    // The crowd and the query hold pointers into the mesh, so they go first. Callers empty
    // `moving` beforehand; a crowd index kept past this point would refer to a freed crowd.
    void freeMesh() {
        dtFreeCrowd(crowd);
        crowd = nullptr;
        crowdCapacity = 0;
        dtFreeNavMeshQuery(query);
        query = nullptr;
        dtFreeNavMesh(mesh);
        mesh = nullptr;
    }

    // Turns an area mask into Detour's include flags: mask 5 has bits 0 and 2 set and admits areas
    // 1 and 3, while mask 0 admits nothing. The costs are copied in, so a filter made earlier does
    // not follow a later cost change.
    dtQueryFilter filter(uint32_t mask) const {
        dtQueryFilter f;
        f.setIncludeFlags(static_cast<unsigned short>(mask & 0xffffu));
        f.setExcludeFlags(0);
        for (int a = 1; a <= kNavMaxArea; ++a) f.setAreaCost(a, costs[a]);
        return f;
    }

    // Finds the polygon near p within the half extents `ext` and the point on it. findNearestPoly
    // also reports success when it finds nothing, so the reference has to be tested as well.
    // Without a mesh the answer is false.
    bool nearest(const Vec3& p, const float* ext, const dtQueryFilter& f, dtPolyRef& ref, float* pt) const {
        float c[3];
        toF(p, c);
        ref = 0;
        return query && usable(p) && dtStatusSucceed(query->findNearestPoly(c, ext, &f, &ref, pt)) &&
               ref != 0;
    }

    // Walks the straight path of `n` polygons; fills `corners` when given. Returns its length.
    float straightLength(const float* start, const float* end, const dtPolyRef* polys, int n,
                         std::vector<Vec3>* corners) const {
        int count = 0;
        query->findStraightPath(start, end, polys, n, straight.data(), straightFlags.data(),
                                straightRefs.data(), &count, kMaxCorners);
        float len = 0;
        for (int i = 0; i < count; ++i) {
            if (corners) corners->push_back(fromF(&straight[static_cast<size_t>(i) * 3]));
            if (i > 0)
                len +=
                    dtVdist(&straight[static_cast<size_t>(i - 1) * 3], &straight[static_cast<size_t>(i) * 3]);
        }
        // A path with more turns than the buffer holds: the rest is at least the straight line.
        if (count > 0 && !(straightFlags[static_cast<size_t>(count - 1)] & DT_STRAIGHTPATH_END)) {
            len += dtVdist(&straight[static_cast<size_t>(count - 1) * 3], end);
            if (corners) corners->push_back(fromF(end));
        }
        return len;
    }

    // Gives a new crowd its avoidance presets and the filters of the slots already handed out.
    // Both ensureCrowd() and the agents' stored parameters rely on slot numbers meaning the same
    // in the old and the new crowd.
    void configure(dtCrowd& c) const {
        dtObstacleAvoidanceParams p;
        // Starts from the crowd's own defaults, so the fields not set below keep valid values.
        std::memcpy(&p, c.getObstacleAvoidanceParams(0), sizeof p);
        // Detour's sample settings for low, medium and high quality adaptive sampling.
        const unsigned char levels[3][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}};
        for (int i = 0; i < 3; ++i) {
            p.velBias = 0.5f;
            p.adaptiveDivs = levels[i][0];
            p.adaptiveRings = levels[i][1];
            p.adaptiveDepth = levels[i][2];
            c.setObstacleAvoidanceParams(i, &p);
        }
        for (int s = 0; s < slotCount; ++s) *c.getEditableFilter(s) = filter(slotMasks[s]);
    }

    // Agents with equal masks share a slot. A new mask takes the next free one and its filter goes
    // to the live crowd at once; with no crowd yet, configure() fills it in later.
    int slotFor(uint32_t mask, Log& log) {
        for (int s = 0; s < slotCount; ++s)
            if (slotMasks[s] == mask) return s;
        if (slotCount < DT_CROWD_MAX_QUERY_FILTER_TYPE) {
            slotMasks[slotCount] = mask;
            if (crowd) *crowd->getEditableFilter(slotCount) = filter(mask);
            return slotCount++;
        }
        if (!slotWarned) {
            slotWarned = true;
            log.warning(
                "navigation: more than 16 different agent area masks; the extra ones walk every area");
        }
        return slotFor(kNavAllAreas, log);
    }

    // A crowd holding at least `need` agents; the agents of a smaller one move over with their
    // corridors, so growing does not disturb anybody's walk.
    bool ensureCrowd(int need) {
        if (crowd && crowdCapacity >= need) return true;
        // Capacity doubles from 64, so the 65th walking agent leads to a crowd for 128, and
        // copying agents over stays rare.
        int cap = std::max(kInitialCrowd, crowdCapacity);
        while (cap < need) cap *= 2;
        dtCrowd* next = dtAllocCrowd();
        if (!next || !next->init(cap, crowdMaxRadius, mesh)) {
            dtFreeCrowd(next);
            return false;
        }
        configure(*next);
        std::vector<int> indices;
        indices.reserve(moving.size());
        for (NavMeshAgent* a : moving) {
            // On the first call there is no old crowd, but `moving` is empty then, so this loop
            // does not run.
            const dtCrowdAgent* old = crowd->getAgent(a->crowdIndex_);
            const int idx = next->addAgent(old->npos, &old->params);
            if (idx < 0) {  // cannot happen with the capacity checked above; leave the old crowd be
                dtFreeCrowd(next);
                return false;
            }
            dtCrowdAgent* ag = next->getEditableAgent(idx);
            // addAgent looks up a polygon by position alone. Resetting to the old first polygon
            // keeps the agent on the surface it was walking on, for instance where two floors lie
            // close together.
            ag->corridor.reset(old->corridor.getFirstPoly(), old->npos);
            // Detour asserts (and the Debian build keeps asserts) that a corridor set is non-empty
            // and shorter than its capacity; a cut corridor is re-planned by Detour near its end.
            const int count = std::min(old->corridor.getPathCount(), kCorridorPolys);
            // If the corridor is shortened, its last polygon no longer holds the old target, so
            // the target is moved to the nearest point on the polygon that is now last.
            float target[3];
            dtVcopy(target, old->corridor.getTarget());
            if (count < old->corridor.getPathCount())
                query->closestPointOnPoly(old->corridor.getPath()[count - 1], target, target, nullptr);
            if (count > 0) ag->corridor.setCorridor(target, old->corridor.getPath(), count);
            ag->state = old->state;
            dtVcopy(ag->vel, old->vel);
            ag->partial = old->partial;
            ag->targetRef = old->targetRef;
            dtVcopy(ag->targetPos, old->targetPos);
            ag->targetState = old->targetState;
            ag->targetReplanTime = old->targetReplanTime;
            // A search in the old crowd's queue does not carry over; ask the new one.
            if (old->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                old->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                old->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
                next->requestMoveTarget(idx, old->targetRef, old->targetPos);
            indices.push_back(idx);
        }
        // The new indexes are written after the whole copy has succeeded. A failure halfway
        // returns with the old crowd and the agents' old indexes still matching.
        for (size_t i = 0; i < moving.size(); ++i) moving[i]->crowdIndex_ = indices[i];
        dtFreeCrowd(crowd);
        crowd = next;
        crowdCapacity = cap;
        return true;
    }

    // Translates an agent's fields into crowd parameters. It reads finalApproach_, so callers
    // change that flag first, and it may claim a filter slot through slotFor().
    dtCrowdAgentParams paramsFor(const NavMeshAgent& a, Log& log) {
        dtCrowdAgentParams p;
        std::memset(&p, 0, sizeof p);
        // Designer and game values reach Detour's integration unchecked: keep NaN out of it.
        auto clean = [](float v, float lo, float fallback) {
            // A finite value is raised to the lower limit and any other is replaced: a radius of
            // -1 becomes 0.01 and a NaN radius becomes 0.5.
            return std::isfinite(v) ? std::max(v, lo) : fallback;
        };
        p.radius = clean(a.radius_, 0.01f, 0.5f);
        p.height = clean(a.height_, 0.01f, 2.f);
        p.maxAcceleration = clean(a.acceleration_, 0.f, 8.f);
        p.maxSpeed = clean(a.speed_, 0.f, 0.f);
        // Both ranges scale with the body: a radius of 0.5 looks 6 metres around for neighbours
        // and edges, and 15 metres ahead for shortcuts.
        p.collisionQueryRange = p.radius * 12;
        p.pathOptimizationRange = p.radius * 30;
        p.separationWeight = 2;
        p.updateFlags =
            DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
        if (a.avoidance_ != NavAvoidance::None && !a.finalApproach_) {
            p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
            // The enum's value 1 selects preset 0 and value 3 selects preset 2, matching the three
            // presets that configure() writes.
            p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(a.avoidance_) - 1);
        }
        p.queryFilterType = static_cast<unsigned char>(slotFor(a.areaMask_, log));
        p.userData = const_cast<NavMeshAgent*>(&a);
        return p;
    }

    // Takes the agent out of the crowd and out of `moving` in constant time, and does nothing if
    // it is not there. The phase and status are left to the caller.
    void leaveCrowd(NavMeshAgent& a) {
        if (a.crowdIndex_ < 0) return;
        crowd->removeAgent(a.crowdIndex_);
        a.crowdIndex_ = -1;
        const auto slot = static_cast<size_t>(a.movingSlot_);
        // The last agent fills the gap and learns its new slot. Clearing a.movingSlot_ comes last,
        // so this also works when the agent is itself the last one.
        moving[slot] = moving.back();
        moving[slot]->movingSlot_ = a.movingSlot_;
        moving.pop_back();
        a.movingSlot_ = -1;
        a.coasting_ = false;
    }

    void unqueue(NavMeshAgent& a) {
        // Goes by the phase, so it has to run before the phase is changed; otherwise a stale
        // pointer would stay in the list.
        if (a.phase_ == NavMeshAgent::Phase::Pending) std::erase(pending, &a);
    }

    // The exact distance left along the corridor of an agent in the crowd.
    float exactRemaining(const NavMeshAgent& a) const {
        const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
        // A coasting agent heads straight for its end and no longer follows the corridor, so the
        // straight line is its way.
        if (a.coasting_) return distance(fromF(ag->npos), a.pathEnd_);
        const dtPathCorridor& c = ag->corridor;
        float len = straightLength(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(), nullptr);
        // A corridor cut at 255 polygons ends short of the path's end. The rest is counted as a
        // straight line: 40 metres of corridor and 25 beyond it give 65. For an uncut corridor
        // this adds nothing.
        return len + distance(fromF(c.getTarget()), a.pathEnd_);
    }
};

// ---------------------------------------------------------------- lifetime

NavigationWorld::NavigationWorld(Engine& engine, NavigationOptions options)
    : engine_(engine), options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    impl_->crowdMaxRadius = std::max(options_.settings.agentRadius, 1.f);
    engine_.setService<NavigationWorld>(this);
    engine_.addSystem(this, frame_slots::kNavigation);
}

NavigationWorld::~NavigationWorld() {
    engine_.removeSystem(this);
    // Another world may have registered itself since, and its entry must stay.
    if (engine_.service<NavigationWorld>() == this) engine_.setService<NavigationWorld>(nullptr);
    // Agents can outlive the world, so their back pointer and slots are reset here. The crowd
    // itself is freed with impl_, which makes removing them one by one needless.
    for (NavMeshAgent* a : impl_->attached) {
        a->world_ = nullptr;
        a->phase_ = NavMeshAgent::Phase::Idle;
        a->crowdIndex_ = a->movingSlot_ = a->attachedSlot_ = -1;
        a->coasting_ = false;
    }
}

void NavigationWorld::addSource(NavGeometrySource& source) {
    // A source added twice would contribute its geometry twice. The pointer is kept without
    // ownership, so a source has to be removed before it is destroyed.
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void NavigationWorld::removeSource(NavGeometrySource& source) {
    std::erase(sources_, &source);
}

// ---------------------------------------------------------------- building

NavMeshGeometry NavigationWorld::collectScene() const {
    NavMeshGeometry g;
    for (NavGeometrySource* s : sources_) s->collect(g);
    // In the order of the objects' paths: the same content then gives the same geometry, and so
    // the same cache key, whatever order a load happened to create the objects in.
    struct Item {
        std::string path;
        const NavMeshSourceBox* box;
        const NavMeshSourceMesh* mesh;
    };
    std::vector<Item> items;
    for (NavMeshSourceBox* b : engine_.findObjectsOfType<NavMeshSourceBox>())
        if (b->enabled()) items.push_back({b->transform().path(), b, nullptr});
    for (NavMeshSourceMesh* m : engine_.findObjectsOfType<NavMeshSourceMesh>())
        if (m->enabled()) items.push_back({m->transform().path(), nullptr, m});
    // Stable, so items with equal paths keep the order they were listed in: boxes before meshes on
    // one object.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.path < b.path; });
    for (const Item& i : items) {
        if (i.box) i.box->collect(g);
        if (i.mesh) i.mesh->collect(g);
    }
    return g;
}

bool NavigationWorld::buildFromScene() {
    return build(collectScene());
}

bool NavigationWorld::hasMesh() const {
    return impl_->mesh != nullptr;
}

void NavigationWorld::clear() {
    // endPath() takes the agent out of the lists, so each loop works on the back until nothing is
    // left. Halted agents are in neither list and are found through `attached`. This comes before
    // freeMesh() because leaving the crowd needs the crowd.
    Impl& w = *impl_;
    while (!w.moving.empty()) endPath(*w.moving.back(), NavPathStatus::Invalid);
    while (!w.pending.empty()) endPath(*w.pending.back(), NavPathStatus::Invalid);
    for (NavMeshAgent* a : w.attached)
        if (a->phase_ == NavMeshAgent::Phase::Halted) endPath(*a, NavPathStatus::Invalid);
    w.freeMesh();
}

namespace {
// A live Detour mesh from tiles, or null when Detour refuses them.
dtNavMesh* makeMesh(const NavMeshTiles& tiles) {
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh) return nullptr;
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof params);
    toF(tiles.origin, params.orig);
    params.tileWidth = tiles.tileWidth;
    params.tileHeight = tiles.tileHeight;
    params.maxTiles = tiles.maxTiles;
    params.maxPolys = tiles.maxPolys;
    if (dtStatusFailed(mesh->init(&params))) {
        dtFreeNavMesh(mesh);
        return nullptr;
    }
    for (const auto& t : tiles.tiles) {
        // The tile is copied into memory from Detour's own allocator, since the mesh will release
        // it with dtFree.
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(t.size()), DT_ALLOC_PERM));
        if (!data) {
            dtFreeNavMesh(mesh);
            return nullptr;
        }
        std::memcpy(data, t.data(), t.size());
        // With DT_TILE_FREE_DATA the mesh owns the buffer once the tile is added. After a failure
        // it is still ours, so it is freed here before the mesh and the tiles added so far.
        if (dtStatusFailed(mesh->addTile(data, static_cast<int>(t.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            dtFreeNavMesh(mesh);
            return nullptr;
        }
    }
    return mesh;
}
}  // namespace

bool NavigationWorld::build(const NavMeshGeometry& geometry) {
    Log& log = engine_.log();
    // Reset before the early returns, so a failed build does not show the figures of the one
    // before.
    report_ = NavBuildReport{};
    // Unusable settings, geometry without walkable parts and a failed build all end in clear():
    // afterwards there is either the mesh for this input or none, not the old one.
    if (std::string problem = options_.settings.problem(); !problem.empty()) {
        log.error("navigation settings: " + problem);
        clear();
        return false;
    }
    if (geometry.walkableEmpty()) {
        clear();
        return false;
    }
    const NavMeshCache cache(options_.cacheFolder);
    report_.key = NavMeshCache::key(geometry, options_.settings);

    // Makes the mesh and its query in full before touching the live ones, so a refusal here leaves
    // the world as it was and the caller can still try a fresh build.
    auto install = [&](const NavMeshTiles& tiles) {
        dtNavMesh* mesh = makeMesh(tiles);
        if (!mesh) return false;
        dtNavMeshQuery* query = dtAllocNavMeshQuery();
        if (!query || dtStatusFailed(query->init(mesh, kMaxNodes))) {
            dtFreeNavMeshQuery(query);
            dtFreeNavMesh(mesh);
            return false;
        }
        // Agents on their way plan again on the new mesh; a stopped one does when resumed.
        Impl& w = *impl_;
        while (!w.moving.empty()) {
            NavMeshAgent& a = *w.moving.back();
            w.leaveCrowd(a);
            // An agent in the crowd that is already Pending sits in the pending list; adding it
            // again would plan it twice.
            if (a.phase_ == NavMeshAgent::Phase::Moving) {
                a.phase_ = NavMeshAgent::Phase::Pending;
                w.pending.push_back(&a);
            }
        }
        w.freeMesh();
        w.mesh = mesh;
        w.query = query;
        report_.tiles = tiles.tiles.size();
        return true;
    };

    std::string problem;
    if (auto cached = cache.load(report_.key, problem)) {
        if (install(*cached)) {
            report_.source = NavBuildReport::Source::Cache;
            return true;
        }
        problem = "Detour refused its tiles";
    }
    // A missing file leaves `problem` empty, so a first build of some geometry gives no warning.
    if (!problem.empty()) {
        report_.cacheRefused = true;
        log.warning("navigation cache " + cache.fileFor(report_.key).string() + " refused (" + problem +
                    "); rebuilding");
    }
    NavBuildOutput out = NavMeshBuilder(options_.settings, options_.buildThreads).build(geometry);
    for (auto& w : out.warnings) log.warning(w);
    report_.warnings = std::move(out.warnings);
    if (!out.error.empty()) {
        log.error(out.error);
        clear();
        return false;
    }
    // A build without tiles is not logged as an error, but it leaves no mesh and returns false all
    // the same.
    if (out.tiles.empty() || !install(out.tiles)) {
        if (!out.tiles.empty()) log.error("navigation: Detour refused the built mesh");
        clear();
        return false;
    }
    report_.source = NavBuildReport::Source::Built;
    // The mesh is already in use at this point, so a failed write costs a rebuild next time and
    // nothing now.
    if (std::string e = cache.store(report_.key, out.tiles); !e.empty())
        log.warning("navigation cache not written: " + e);
    return true;
}

void NavigationWorld::setAreaCost(int area, float cost) {
    if (area < 1 || area > kNavMaxArea) return;
    // Detour's search estimates the way left by roughly the straight distance, which is a lower
    // bound as long as no area costs less than 1. A NaN or infinite cost also becomes 1.
    if (!std::isfinite(cost) || cost < 1) {
        engine_.log().warning("navigation: area cost below 1 raised to 1");
        cost = 1;
    }
    Impl& w = *impl_;
    w.costs[area] = cost;
    // The crowd holds copies of the filters, so they are rebuilt for the new cost; path queries
    // make a fresh filter per call.
    if (w.crowd)
        for (int s = 0; s < w.slotCount; ++s) *w.crowd->getEditableFilter(s) = w.filter(w.slotMasks[s]);
}

float NavigationWorld::areaCost(int area) const {
    return area >= 1 && area <= kNavMaxArea ? impl_->costs[area] : 1.f;
}

// ---------------------------------------------------------------- queries

std::optional<NavHit> NavigationWorld::samplePosition(const Vec3& point, float maxDistance,
                                                      uint32_t areaMask) const {
    const Impl& w = *impl_;
    // Written as a negated range so that a NaN distance is refused along with a negative one.
    if (!w.query || !usable(point) || !(maxDistance >= 0 && maxDistance <= kMaxCoordinate))
        return std::nullopt;
    const dtQueryFilter f = w.filter(areaMask);
    float c[3], ext[3] = {maxDistance, maxDistance, maxDistance};
    toF(point, c);
    NearestPoly found(*w.query, c);
    // process() accepts strictly smaller distances, so the limit is widened a hair to let in a
    // point at exactly maxDistance. A distance of 2 gives about 4.000004 instead of 4, and a
    // distance of 0 still finds a point lying on the mesh.
    found.bestSq = maxDistance * maxDistance * (1 + 1e-6f) + 1e-12f;
    w.query->queryPolygons(c, ext, &f, &found);
    if (!found.best) return std::nullopt;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    w.mesh->getTileAndPolyByRefUnsafe(found.best, &tile, &poly);
    return NavHit{fromF(found.bestPt), std::sqrt(found.bestSq), poly->getArea()};
}

NavPath NavigationWorld::calculatePath(const Vec3& from, const Vec3& to, uint32_t areaMask) const {
    const Impl& w = *impl_;
    NavPath out;
    if (!w.query) return out;
    const dtQueryFilter f = w.filter(areaMask);
    // The vertical reach is at least the agent's height, so a point given somewhere along the
    // body, rather than at the feet, still finds the ground.
    const float ext[3] = {kEndpointReach, std::max(kEndpointReach, options_.settings.agentHeight),
                          kEndpointReach};
    dtPolyRef startRef, endRef;
    float start[3], end[3];
    if (!w.nearest(from, ext, f, startRef, start) || !w.nearest(to, ext, f, endRef, end)) return out;
    int n = 0;
    if (dtStatusFailed(
            w.query->findPath(startRef, endRef, start, end, &f, w.path.data(), &n, kMaxPathPolys)) ||
        n == 0)
        return out;
    // Detour succeeds even if the goal cannot be reached, and then ends at the polygon nearest to
    // it. Comparing the last polygon with the goal's tells the cases apart; the end moves to the
    // closest point on that last polygon.
    if (w.path[static_cast<size_t>(n - 1)] != endRef) {
        w.query->closestPointOnPoly(w.path[static_cast<size_t>(n - 1)], end, end, nullptr);
        out.status = NavPathStatus::Partial;
    } else {
        out.status = NavPathStatus::Complete;
    }
    w.straightLength(start, end, w.path.data(), n, &out.corners);
    return out;
}

std::optional<NavRaycastHit> NavigationWorld::raycast(const Vec3& from, const Vec3& to,
                                                      uint32_t areaMask) const {
    const Impl& w = *impl_;
    if (!w.query) return std::nullopt;
    const dtQueryFilter f = w.filter(areaMask);
    const float ext[3] = {kEndpointReach, std::max(kEndpointReach, options_.settings.agentHeight),
                          kEndpointReach};
    dtPolyRef startRef;
    float start[3], end[3], normal[3] = {0, 0, 0}, t = 0;
    // nearest() checks `from`, but `to` is not snapped to the mesh and therefore needs its own
    // check.
    if (!usable(to) || !w.nearest(from, ext, f, startRef, start)) return std::nullopt;
    toF(to, end);
    int n = 0;
    if (dtStatusFailed(
            w.query->raycast(startRef, start, end, &f, &t, normal, w.path.data(), &n, kMaxPathPolys)))
        return std::nullopt;
    if (t > 1) return std::nullopt;  // FLT_MAX: reached `to` without meeting an edge
    float hit[3];
    // t is the fraction of the way walked: with start and end 8 metres apart, t = 0.25 puts the
    // hit 2 metres from the start. The distance counts from the snapped start, not from `from`.
    dtVlerp(hit, start, end, t);
    return NavRaycastHit{fromF(hit), fromF(normal), dtVdist(start, hit)};
}

size_t NavigationWorld::movingAgentCount() const {
    return impl_->moving.size();
}

// ---------------------------------------------------------------- agents

void NavigationWorld::attach(NavMeshAgent& a) {
    if (a.world_ == this) return;
    a.world_ = this;
    // The agent remembers its place in the list, so detach() can remove it by a swap instead of a
    // search.
    a.attachedSlot_ = static_cast<int>(impl_->attached.size());
    impl_->attached.push_back(&a);
}

void NavigationWorld::detach(NavMeshAgent& a) {
    if (a.world_ != this) return;
    // Passing the agent's own status keeps the outcome of its last path readable after it has
    // left.
    endPath(a, a.status_);
    a.remaining_ = NavMeshAgent::kUnknownDistance;
    Impl& w = *impl_;
    const auto slot = static_cast<size_t>(a.attachedSlot_);
    w.attached[slot] = w.attached.back();
    w.attached[slot]->attachedSlot_ = a.attachedSlot_;
    w.attached.pop_back();
    a.attachedSlot_ = -1;
    a.world_ = nullptr;
}

void NavigationWorld::endPath(NavMeshAgent& a, NavPathStatus status) {
    Impl& w = *impl_;
    // unqueue() reads the phase, so both removals come before the phase turns Idle.
    w.leaveCrowd(a);
    w.unqueue(a);
    a.phase_ = NavMeshAgent::Phase::Idle;
    a.status_ = status;
}

bool NavigationWorld::onMesh(const NavMeshAgent& a) const {
    const Impl& w = *impl_;
    // The same reach as in acceptDestination(), so a true answer here means a destination will not
    // be turned down for the agent's own position.
    const float ext[3] = {kEndpointReach, std::max(kEndpointReach, a.height_), kEndpointReach};
    dtPolyRef ref;
    float pt[3];
    return w.nearest(a.footPosition(), ext, w.filter(a.areaMask_), ref, pt);
}

bool NavigationWorld::requestDestination(NavMeshAgent& a, const Vec3& target) {
    // A refusal leaves an agent on its way as it is; one standing still no longer knows how far
    // it has to go, since the distance it stopped at was to the old destination.
    const bool accepted = acceptDestination(a, target);
    if (!accepted && a.phase_ == NavMeshAgent::Phase::Idle) a.remaining_ = NavMeshAgent::kUnknownDistance;
    return accepted;
}

bool NavigationWorld::acceptDestination(NavMeshAgent& a, const Vec3& target) {
    Impl& w = *impl_;
    if (!w.query) return false;
    const dtQueryFilter f = w.filter(a.areaMask_);
    const float ext[3] = {kEndpointReach, std::max(kEndpointReach, a.height_), kEndpointReach};
    dtPolyRef ref;
    float pt[3];
    if (!w.nearest(a.footPosition(), ext, f, ref, pt)) {
        if (!a.offMeshWarned_) {
            a.offMeshWarned_ = true;
            engine_.log().warning(a.transform().path() + ": NavMeshAgent is not on the navigation mesh");
        }
        return false;
    }
    // Overwrites ref and pt, which held the agent's own place until now; from here on pt is the
    // target snapped to the mesh.
    if (!w.nearest(target, ext, f, ref, pt)) return false;
    a.destination_ = fromF(pt);
    // An agent already queued keeps its place and just gets the newer destination. A walking one
    // stays in the crowd and follows its old path until the next animate() plans the new one.
    if (a.phase_ != NavMeshAgent::Phase::Pending) {
        a.phase_ = NavMeshAgent::Phase::Pending;
        w.pending.push_back(&a);
    }
    return true;
}

bool NavigationWorld::warpAgent(NavMeshAgent& a, const Vec3& position) {
    Impl& w = *impl_;
    if (!w.query) return false;
    const float ext[3] = {kEndpointReach, std::max(kEndpointReach, a.height_), kEndpointReach};
    dtPolyRef ref;
    float pt[3];
    // Tested before anything is changed, so a refused warp leaves the agent on its current path.
    if (!w.nearest(position, ext, w.filter(a.areaMask_), ref, pt)) return false;
    endPath(a, a.status_);
    a.remaining_ = NavMeshAgent::kUnknownDistance;
    a.lastNavPos_ = fromF(pt);
    a.transform().setPosition(a.lastNavPos_ + Vec3::up() * a.baseOffset_);
    return true;
}

void NavigationWorld::haltAgent(NavMeshAgent& a) {
    if (a.phase_ != NavMeshAgent::Phase::Moving) return;
    // The distance is read from the crowd, so this has to come before leaving it. destination_
    // stays set, which lets replanAgent() resume the walk.
    a.remaining_ = impl_->exactRemaining(a);
    impl_->leaveCrowd(a);
    a.phase_ = NavMeshAgent::Phase::Halted;
}

void NavigationWorld::replanAgent(NavMeshAgent& a) {
    if (a.phase_ != NavMeshAgent::Phase::Halted || !impl_->query) return;
    a.phase_ = NavMeshAgent::Phase::Pending;
    impl_->pending.push_back(&a);
}

float NavigationWorld::agentRemaining(const NavMeshAgent& a) const {
    if (a.phase_ == NavMeshAgent::Phase::Pending) return NavMeshAgent::kUnknownDistance;
    if (a.phase_ != NavMeshAgent::Phase::Moving) return a.remaining_;
    const uint64_t frame = engine_.time().frameCount;
    // Measuring the corridor is costly, so the result is kept for the frame. plan() resets
    // remainingFrame_, so a path planned within the same frame is measured anew.
    if (a.remainingFrame_ != frame) {
        a.remainingCache_ = impl_->exactRemaining(a);
        a.remainingFrame_ = frame;
    }
    return a.remainingCache_;
}

Vec3 NavigationWorld::agentVelocity(const NavMeshAgent& a) const {
    if (a.crowdIndex_ < 0) return {};
    return fromF(impl_->crowd->getAgent(a.crowdIndex_)->vel);
}

NavPath NavigationWorld::agentPath(const NavMeshAgent& a, const Vec3& target) const {
    return calculatePath(a.footPosition(), target, a.areaMask_);
}

// ---------------------------------------------------------------- the frame step

void NavigationWorld::animate() {
    Impl& w = *impl_;
    if (!w.query) return;
    Log& log = engine_.log();
    const float dt = engine_.time().deltaTime;

    // 1. Destinations set since the last step are planned now, in the order they were set.
    if (!w.pending.empty()) {
        std::vector<NavMeshAgent*> batch;
        // plan() can end a path, which erases from w.pending. Swapping the list out first keeps
        // the one being walked through unchanged.
        batch.swap(w.pending);
        for (NavMeshAgent* a : batch) plan(*a);
    }
    // 2. Parameters changed by game code, and transforms moved by it.
    for (size_t i = w.moving.size(); i-- > 0;) {
        NavMeshAgent& a = *w.moving[i];
        // lastNavPos_ is where the last step left the feet. More than 1 millimetre away means
        // other code moved the object, so the path is planned again from where it now stands
        // instead of pulling it back.
        if ((a.footPosition() - a.lastNavPos_).sqrLength() > kMovedSq) {
            plan(a);
            continue;
        }
        if (a.paramsDirty_) {
            const dtCrowdAgentParams p = w.paramsFor(a, log);
            w.crowd->updateAgentParameters(a.crowdIndex_, &p);
            a.paramsDirty_ = false;
        }
    }
    if (w.moving.empty()) return;
    // 3. Detour moves the crowd.
    if (dt > 0) w.crowd->update(dt, nullptr);
    // 4. Transforms, facing and arrivals. Backwards: an arrival swaps the last agent into its slot.
    for (size_t i = w.moving.size(); i-- > 0;) {
        NavMeshAgent& a = *w.moving[i];
        const dtCrowdAgent* ag = w.crowd->getAgent(a.crowdIndex_);
        if (ag->state == DT_CROWDAGENT_STATE_INVALID || ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            a.remaining_ = NavMeshAgent::kUnknownDistance;
            endPath(a, NavPathStatus::Invalid);
            continue;
        }
        const Vec3 foot = fromF(ag->npos);
        Transform& t = a.transform();
        Quat rotation = t.rotation();
        const Vec3 v = fromF(ag->vel);
        if (v.x * v.x + v.z * v.z > kFacingMinSpeedSq) {
            const Vec3 f = rotation * Vec3::forward();
            const float current = std::atan2(f.x, f.z) * kRad2Deg;
            const float wanted = std::atan2(v.x, v.z) * kRad2Deg;
            // Brings the turn into -180 to 180 degrees, the short way round: from 170 to -170 is
            // -340, which becomes 20.
            const float delta = std::remainder(wanted - current, 360.f);
            // Degrees this step may turn: 120 per second over 0.05 seconds is 6, so the 20 degree
            // turn above reaches 176. A negative or non-finite speed gives no turn.
            const float turn = std::isfinite(a.angularSpeed_) ? std::max(a.angularSpeed_, 0.f) * dt : 0.f;
            // Rebuilt from the heading alone, so a walking agent loses any pitch or roll its
            // transform had.
            rotation = Quat::angleAxis(current + std::clamp(delta, -turn, turn), Vec3::up());
        }
        t.setPositionAndRotation(foot + Vec3::up() * a.baseOffset_, rotation);
        // Read back from the transform rather than taken from `foot`, so rounding in the offset
        // does not look like a move by other code in the next step.
        a.lastNavPos_ = a.footPosition();

        // Remaining distance through the crowd's next corners; exact when the end is among them.
        float rem;
        bool endSeen;
        if (a.coasting_) {
            rem = distance(foot, a.pathEnd_);
            endSeen = true;
        } else if (ag->ncorners == 0) {
            rem = distance(foot, fromF(ag->corridor.getTarget())) +
                  distance(fromF(ag->corridor.getTarget()), a.pathEnd_);
            endSeen = true;
        } else {
            rem = cornersLength(foot, ag->cornerVerts, ag->ncorners);
            // The crowd hands out just the next few corners, so the sum may stop short of the end.
            // The corridor's target must match as well, because a cut corridor flags its own end,
            // which is not the path's.
            endSeen = (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) != 0 &&
                      distance(fromF(ag->corridor.getTarget()), a.pathEnd_) < 1e-3f;
        }
        float threshold = std::max(a.stoppingDistance_, kArriveTolerance);
        // An agent that does not brake could step past its end. At speed 5 and a step of 0.02
        // seconds it covers 0.1 metres, so that becomes the threshold in place of 0.05.
        if (!a.autoBraking_) threshold = std::max(threshold, a.speed_ * dt);
        // Without the end in sight the sum is too short and could feign an arrival. The full
        // measurement is made just when the short one would pass the test.
        if (!endSeen && rem <= threshold) rem = w.exactRemaining(a);
        // Arrivals happen in a step that moves: at time scale 0 nothing does, not even a snap.
        if (dt > 0 && rem <= threshold) {
            // Within the tolerance or this step's travel but short of the stopping distance: the
            // agent has reached the end, so it stands there and "remaining <= stoppingDistance"
            // holds for whoever waits on it.
            if (rem > a.stoppingDistance_) {
                t.setPosition(a.pathEnd_ + Vec3::up() * a.baseOffset_);
                a.lastNavPos_ = a.footPosition();
                rem = 0;
            }
            // Stored before the path ends, because agentRemaining() answers from this field once
            // the agent is idle. The status stays Complete or Partial as plan() found it.
            a.remaining_ = rem;
            endPath(a, a.status_);
            continue;
        }
        // Two radii plus a small margin: for a radius of 0.5 this holds from about 1 metre before
        // the end.
        const bool lastStretch = endSeen && rem <= ag->params.radius * 2 + 1e-3f;
        // Avoidance steers clear of the mesh's edges too, so an agent whose end lies on an edge
        // (a partial path, a spot by a wall) would hover short of it for ever; the last stretch
        // is walked without it, while the crowd still keeps agents from overlapping.
        if (lastStretch && !a.finalApproach_ && a.avoidance_ != NavAvoidance::None) {
            // Set before paramsFor(), which leaves avoidance out when it sees the flag. plan()
            // clears it again for the next path.
            a.finalApproach_ = true;
            const dtCrowdAgentParams p = w.paramsFor(a, log);
            w.crowd->updateAgentParameters(a.crowdIndex_, &p);
        }
        // Detour slows every agent down over its last two radii; without braking the last
        // stretch is walked at full speed straight at the end.
        if (!a.autoBraking_ && lastStretch && (a.coasting_ || ag->ncorners <= 1)) {
            // Worked out again in each step, so an agent pushed aside by others still aims at the
            // end. The velocity request replaces the crowd's move target, which is why coasting_
            // switches the distance sums to a straight line.
            const Vec3 dir = (a.pathEnd_ - foot).normalized() * a.speed_;
            float vel[3];
            toF(dir, vel);
            w.crowd->requestMoveVelocity(a.crowdIndex_, vel);
            a.coasting_ = true;
        }
    }
}

void NavigationWorld::plan(NavMeshAgent& a) {
    using Phase = NavMeshAgent::Phase;
    // Finds the path and hands it straight to the crowd agent, for a first start as well as for a
    // change on the way. An agent that cannot be planned ends Idle with status Invalid and an
    // unknown distance.
    Impl& w = *impl_;
    Log& log = engine_.log();
    if (a.phase_ != Phase::Pending && a.phase_ != Phase::Moving) return;
    const dtQueryFilter f = w.filter(a.areaMask_);
    const float ext[3] = {NavigationWorld::kEndpointReach,
                          std::max(NavigationWorld::kEndpointReach, a.height_),
                          NavigationWorld::kEndpointReach};
    dtPolyRef startRef, endRef;
    float start[3], end[3];
    int n = 0;
    if (!w.nearest(a.footPosition(), ext, f, startRef, start) ||
        !w.nearest(a.destination_, ext, f, endRef, end) ||
        dtStatusFailed(
            w.query->findPath(startRef, endRef, start, end, &f, w.path.data(), &n, kMaxPathPolys)) ||
        n == 0) {
        a.remaining_ = NavMeshAgent::kUnknownDistance;
        endPath(a, NavPathStatus::Invalid);
        return;
    }
    const dtPolyRef last = w.path[static_cast<size_t>(n - 1)];
    const bool partial = last != endRef;
    if (partial) w.query->closestPointOnPoly(last, end, end, nullptr);
    a.status_ = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    a.pathEnd_ = fromF(end);
    a.remaining_ = w.straightLength(start, end, w.path.data(), n, nullptr);
    // A frame number that does not occur, so a distance cached for the old path is not returned
    // for the new one.
    a.remainingFrame_ = UINT64_MAX;
    a.coasting_ = false;
    a.finalApproach_ = false;
    // The path is planned even for an agent that may not walk, so its status and remaining
    // distance are known while it stands. It leaves the crowd until replanAgent() queues it again.
    if (a.stopped_ || a.speed_ <= 0) {
        w.leaveCrowd(a);
        a.phase_ = Phase::Halted;
        return;
    }
    const dtCrowdAgentParams params = w.paramsFor(a, log);
    if (a.crowdIndex_ < 0) {
        int idx = -1;
        // This may replace the crowd and renumber its agents, so the pointer to the crowd agent is
        // fetched afterwards.
        if (w.ensureCrowd(static_cast<int>(w.moving.size()) + 1)) idx = w.crowd->addAgent(start, &params);
        if (idx < 0) {
            log.error("navigation: the crowd could not take another agent");
            a.remaining_ = NavMeshAgent::kUnknownDistance;
            endPath(a, NavPathStatus::Invalid);
            return;
        }
        a.crowdIndex_ = idx;
        a.movingSlot_ = static_cast<int>(w.moving.size());
        w.moving.push_back(&a);
    } else {
        w.crowd->updateAgentParameters(a.crowdIndex_, &params);
    }
    a.paramsDirty_ = false;
    dtCrowdAgent* ag = w.crowd->getEditableAgent(a.crowdIndex_);
    // Of a path with 600 polygons the first 255 go into the corridor, whose end becomes the point
    // on the 255th nearest to the real end.
    const int kept = std::min(n, kCorridorPolys);
    float corridorEnd[3];
    dtVcopy(corridorEnd, end);
    if (kept < n)
        w.query->closestPointOnPoly(w.path[static_cast<size_t>(kept - 1)], end, corridorEnd, nullptr);
    // Filling the agent directly spares a search through the crowd's own queue, so it moves in
    // this very step. Position, corridor and target are set together, because the crowd expects
    // the corridor to begin where the agent stands.
    ag->corridor.reset(startRef, start);
    ag->corridor.setCorridor(corridorEnd, w.path.data(), kept);
    dtVcopy(ag->npos, start);
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    // The nearby walls and corners were gathered for the old place and path; clearing them makes
    // the crowd look again.
    ag->boundary.reset();
    ag->partial = partial;
    ag->topologyOptTime = 0;
    ag->ncorners = 0;
    // The target is the end of the whole path, not that of the cut corridor, so Detour's later
    // planning still heads for the real end.
    ag->targetRef = partial ? last : endRef;
    dtVcopy(ag->targetPos, end);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    a.phase_ = Phase::Moving;
    // Marks the present position as known, so the check in animate() does not take it for an
    // outside move and plan a second time.
    a.lastNavPos_ = a.footPosition();
}

}  // namespace pb
