#pragma once
// The navigation service of a world: builds the nav mesh (or loads it from the cache), answers
// mesh queries and moves the agents that have somewhere to go through a Detour crowd.
//
// Contract:
// - Construction registers the service and its frame step with the engine; destruction undoes
//   both and detaches every agent (they stop, keeping their transforms).
// - build() replaces the mesh. Geometry with nothing walkable clears it. The mesh is looked up in
//   the cache by its key first; a refused cache file is logged and rebuilt over. A rebuild sends
//   every agent on its way back to planning on the new mesh (a stopped one plans when resumed);
//   clearing ends every path.
// - buildFromScene() collects every registered NavGeometrySource (in the order they were added),
//   then every active and enabled NavMeshSourceBox and NavMeshSourceMesh in the order of their
//   objects' paths, then builds. The runtime calls it after each scene load.
// - Query points must be finite and within a million metres of the origin; others find nothing.
// - Queries never move anything and may be called from any hook. Points farther from the mesh
//   than the query's reach (the sample's maxDistance; for paths and raycasts, about an agent's
//   size: kEndpointReach) are not on the mesh.
// - The frame step (FrameSystem::animate, the "animation and navigation" step) first plans
//   every agent whose destination was set since the last step, then moves the crowd by the
//   scaled frame time (nothing moves at time scale 0, though planning still happens), then writes
//   the agents' transforms and takes out of the crowd those that arrived.
// - Area costs multiply the length walked through an area; they must be at least 1 so the path
//   search stays exact. Changing a cost affects later plans.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/navigation/nav_mesh_geometry.h"
#include "platform/navigation/nav_mesh_settings.h"
#include "platform/navigation/nav_types.h"

namespace pb {

class NavGeometrySource;
class NavMeshAgent;

struct NavigationOptions {
    std::filesystem::path cacheFolder;  // empty: no cache
    NavMeshSettings settings;
    int buildThreads = 0;  // 0: the machine's cores
};

// What the last build did, for the log, tests and benchmarks.
struct NavBuildReport {
    enum class Source { None, Built, Cache };
    Source source = Source::None;
    uint64_t key = 0;
    bool cacheRefused = false;  // a cache file existed but was damaged or foreign
    size_t tiles = 0;
    std::vector<std::string> warnings;
};

class NavigationWorld : public FrameSystem {
  public:
    // Distance within which a path end, a raycast start or an agent's position counts as on the mesh.
    static constexpr float kEndpointReach = 2.f;

    explicit NavigationWorld(Engine& engine, NavigationOptions options = {});
    ~NavigationWorld() override;
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    Engine& engine() const { return engine_; }
    const NavMeshSettings& settings() const { return options_.settings; }
    // Takes effect at the next build.
    void setSettings(const NavMeshSettings& settings) { options_.settings = settings; }

    // --- building ---
    void addSource(NavGeometrySource& source);
    void removeSource(NavGeometrySource& source);
    NavMeshGeometry collectScene() const;
    bool buildFromScene();
    // False when the build failed (the mesh is then cleared) or the geometry has nothing walkable.
    bool build(const NavMeshGeometry& geometry);
    void clear();
    bool hasMesh() const;
    const NavBuildReport& lastBuild() const { return report_; }

    void setAreaCost(int area, float cost);
    float areaCost(int area) const;

    // --- queries ---
    // The nearest mesh point within `maxDistance` of `point`, on an area of the mask.
    std::optional<NavHit> samplePosition(const Vec3& point, float maxDistance,
                                         uint32_t areaMask = kNavAllAreas) const;
    NavPath calculatePath(const Vec3& from, const Vec3& to, uint32_t areaMask = kNavAllAreas) const;
    // A straight walk over the mesh from `from` towards `to`; the edge it meets first, if any.
    std::optional<NavRaycastHit> raycast(const Vec3& from, const Vec3& to,
                                         uint32_t areaMask = kNavAllAreas) const;

    // Agents in the crowd now: those moving along a path.
    size_t movingAgentCount() const;

    void animate() override;

  private:
    friend class NavMeshAgent;
    struct Impl;

    // The agents' side; NavMeshAgent forwards here.
    void attach(NavMeshAgent& agent);
    void detach(NavMeshAgent& agent);
    bool requestDestination(NavMeshAgent& agent, const Vec3& target);
    bool acceptDestination(NavMeshAgent& agent, const Vec3& target);
    bool warpAgent(NavMeshAgent& agent, const Vec3& position);
    void haltAgent(NavMeshAgent& agent);
    void replanAgent(NavMeshAgent& agent);
    void endPath(NavMeshAgent& agent, NavPathStatus status);
    float agentRemaining(const NavMeshAgent& agent) const;
    Vec3 agentVelocity(const NavMeshAgent& agent) const;
    NavPath agentPath(const NavMeshAgent& agent, const Vec3& target) const;
    bool onMesh(const NavMeshAgent& agent) const;
    // Plans the agent in full from where it stands and puts it in the crowd, or halts it.
    void plan(NavMeshAgent& agent);

    Engine& engine_;
    NavigationOptions options_;
    NavBuildReport report_;
    std::vector<NavGeometrySource*> sources_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pb
