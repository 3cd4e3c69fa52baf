#pragma once
// The 3D physics of a world, on Bullet: colliders, bodies, character controllers, queries and
// trigger / collision events. It registers itself as the engine's PhysicsWorld service and as a
// frame system; game code reaches it with engine.service<PhysicsWorld>().
//
// Each fixed step (after FixedUpdate) it pushes the transforms game code moved into Bullet,
// steps Bullet once by the fixed step, writes dynamic bodies' poses back to their transforms and
// then delivers events:
//   - a pair with a trigger reports OnTriggerEnter / Stay / Exit when at least one of the two
//     moves with the simulation: it has an attached Rigidbody (kinematic or not) or is a
//     CharacterController. So a static trigger never reports a static collider or another static
//     trigger; two triggers report when one of them has a rigidbody;
//   - a pair of solid colliders reports OnCollisionEnter / Stay / Exit when at least one of them
//     has a dynamic (non-kinematic) Rigidbody;
//   - enter comes in the step the overlap begins, stay in each later step while it lasts, exit
//     in the step it ends; ignoring a pair (by collider or layer) ends it the same way. Bullet
//     finds contacts before it moves dynamic bodies, so what a dynamic body's own motion causes
//     is seen one step later; what game code, kinematic bodies and controllers moved before the
//     step is seen in it;
//   - every live component of both objects receives the hook, with the other collider: the
//     pairs in order of creation of their first, then second collider, the object of the
//     earlier-created collider first;
//   - a collider leaving the world (disabled, destroyed, its object deactivated) ends its pairs
//     with exit events at once, or right after the event being delivered when it leaves inside
//     a handler; its own object's components receive those exits only when the object itself
//     stays active.
// Handlers may create, move, disable and destroy colliders and run queries.
//
// Queries see every transform moved before them, also within a frame. Layer masks select the
// layers of the object of a collider (bit n for layer n); triggers are hit only when asked.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/physics/raycast_hit.h"

namespace pb {

class Collider;
class Terrain;

inline constexpr uint32_t kAllLayers = 0xffffffffu;
inline constexpr int kLayerCount = 32;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

class PhysicsWorld : public FrameSystem {
  public:
    // `terrainDir` is where Terrain height-map files are found (content/terrains).
    explicit PhysicsWorld(Engine& engine, std::filesystem::path terrainDir = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Engine& engine() const { return engine_; }
    const std::filesystem::path& terrainDir() const { return terrainDir_; }

    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& g);

    // Contacts, triggers and controller sweeps between objects on these layers are skipped.
    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool getIgnoreLayerCollision(int layerA, int layerB) const;
    // Between these two colliders, for as long as both exist.
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool getIgnoreCollision(const Collider& a, const Collider& b) const;

    // The nearest hit along the ray; `direction` need not be unit length.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                      float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                                      bool hitTriggers = false);
    // One hit per collider met along the ray, nearest first.
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                                       bool hitTriggers = false);
    std::optional<RaycastHit> linecast(const Vec3& from, const Vec3& to, uint32_t layerMask = kAllLayers,
                                       bool hitTriggers = false);
    // The first thing a sphere of `radius` meets moving from `origin`; the hit point is on the
    // surface met, the distance how far the sphere's centre travelled.
    std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                         float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                                         bool hitTriggers = false);
    // Colliders touching or inside the sphere, each once, in creation order.
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, uint32_t layerMask = kAllLayers,
                                         bool hitTriggers = false);
    // The same, keeping only colliders `accept` takes. It is asked before the exact shape test,
    // so a search for a few kinds of collider skips the costly ones it would throw away anyway
    // (a terrain under a wide sphere is thousands of triangles).
    // Whether one collider touches or lies inside the sphere, as overlapSphere would report it.
    // Only that collider's pose is brought up to date, so a search over a few known colliders
    // costs the same however crowded the world is.
    bool overlapsSphere(const Collider& collider, const Vec3& center, float radius, bool hitTriggers = false);
    using ColliderFilter = std::function<bool(const Collider&)>;
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, const ColliderFilter& accept,
                                         uint32_t layerMask = kAllLayers, bool hitTriggers = false);

    // The first enabled Terrain by creation; null when there is none.
    Terrain* activeTerrain() const;

    // Pushes transforms moved since the last sync into Bullet; steps and queries call it.
    void syncTransforms();
    void physicsStep(float dt) override;

    // The Bullet side, for the physics components' sources and benchmarks (physics_world_impl.h).
    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    Engine& engine_;
    std::filesystem::path terrainDir_;
    Vec3 gravity_{0, -9.81f, 0};
    std::unique_ptr<Impl> impl_;
};

}  // namespace pb
