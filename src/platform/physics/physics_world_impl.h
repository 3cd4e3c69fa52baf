#pragma once
// The Bullet side of PhysicsWorld, shared by the physics sources and the benchmark: the records
// mirroring colliders and bodies, the Bullet world, pair state and event delivery. Not for game
// code: everything here may change with the implementation.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_shape_builder.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/upright_capsule.h"

namespace pb {

class CharacterController;
class Rigidbody;
class Terrain;

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 toPb(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat toPb(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// How a collider takes part: Static (no rigidbody), Follower (moves with a rigidbody's object
// without shaping it: triggers, children, meshes), BodyPart (a child shape of its object's
// rigidbody), Controller (a character controller's capsule).
enum class ColliderRole : uint8_t { Static, Follower, BodyPart, Controller };

struct BodyRecord;

// What a Bullet collision object's user pointer points at.
struct RecordBase {
    bool isBody = false;
};

struct ColliderRecord : RecordBase {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    uint64_t order = 0;
    size_t slot = 0;  // position in Impl::colliders
    ColliderRole role = ColliderRole::Static;
    bool trigger = false;
    Rigidbody* rigidbody = nullptr;  // the attached one, for events and rules
    BodyRecord* body = nullptr;      // BodyPart: the body it shapes
    BuiltShape built;                // may hold no shape (bad content): then out of Bullet
    ShapeKey key;
    std::unique_ptr<btCollisionObject> bullet;  // not for a BodyPart
    // The transform as Bullet last saw it.
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    const Transform* parent = nullptr;
    bool due = false;  // picked for the sync under way

    bool moving() const { return role != ColliderRole::Static; }
};

struct BodyRecord : RecordBase {
    Rigidbody* rigidbody = nullptr;
    GameObject* object = nullptr;
    std::vector<ColliderRecord*> parts;  // in creation order; compound child i is parts[i]
    btCompoundShape compound{false, 0};
    btEmptyShape empty;
    std::unique_ptr<btRigidBody> bullet;
    bool kinematic = false;
    // Settings Bullet was last given, to notice designer fields written at run time.
    float mass = -1, drag = -1, angularDrag = -1;
    bool useGravity = true;
    int constraints = -1;
    bool freezeRotation = false;
    Vec3 position;
    Quat rotation;
    Vec3 velocityBefore;  // at the start of the step, for the relative velocity of contacts
    std::optional<Vec3> movePosition;
    std::optional<Quat> moveRotation;
    Vec3 force, torque, impulse, angularImpulse, velocityChange, angularVelocityChange;

    BodyRecord() { isBody = true; }
};

// One trigger or collision pair, keyed by the creation order of its two colliders.
struct PairKey {
    uint64_t first = 0, second = 0;  // first < second
    bool trigger = false;
    auto operator<=>(const PairKey&) const = default;
};

struct ActivePair {
    PairKey key;
    Collider* first = nullptr;
    Collider* second = nullptr;
    bool announced = false;  // its enter has been delivered: an end of it owes an exit
};

enum class EventPhase : uint8_t { Enter, Stay, Exit };

struct PairEvent {
    PairKey key;
    EventPhase phase = EventPhase::Enter;
    Ref<Collider> first, second;
    bool toFirst = true, toSecond = true;
    bool fromLeave = false;  // the collider left the world: only objects that stay receive it
    bool done = false;
    Collision firstSide, secondSide;  // collisions only
};

class FilteringDispatcher;
class StructuralPairFilter;

struct PhysicsWorld::Impl {
    Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    Engine& engine;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<FilteringDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<StructuralPairFilter> pairFilter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<Terrain*> terrains;
    std::array<uint32_t, kLayerCount> ignoredLayers{};  // bit b of [a]: layers a and b ignore
    struct PairHash {
        size_t operator()(const std::pair<uint64_t, uint64_t>& p) const {
            return std::hash<uint64_t>()(p.first * 0x9E3779B97F4A7C15ull ^ p.second);
        }
    };
    std::unordered_set<std::pair<uint64_t, uint64_t>, PairHash> ignoredPairs;
    std::vector<ColliderRecord*> childRecords;  // records whose object has a parent
    std::vector<ActivePair> active;             // sorted by key
    std::vector<PairEvent> pendingExits;
    int dispatching = 0;
    uint64_t syncedChanges = ~0ull;
    float lastStep = 0.02f;

    std::vector<GameObject*> movedScratch;
    std::vector<ColliderRecord*> recordScratch;
    // Candidates a controller's sweep puts off until the rest is swept, with the fraction of the
    // sweep before which they cannot be met.
    std::vector<std::pair<float, const btCollisionObject*>> deferredScratch;
    // The broadphase leaves near a controller's move, per tree, in the order Bullet's own walks
    // meet them (see character_controller.cpp).
    std::array<std::vector<const btDbvtNode*>, 2> nearLeaves;
    // Off only to compare the shortcut with Bullet's own walks.
    bool reuseNearLeaves = true;
    // Scratch objects of the queries.
    btSphereShape querySphere{1.f};
    btCollisionObject queryObject;

    // --- records ---
    void addCollider(Collider& c);
    // The collider leaves the world; its exits go out now, or after the event being delivered.
    void removeCollider(Collider& c);
    void colliderDestroyed(Collider& c);
    void forgetCollider(Collider& c);  // teardown without hooks
    void refreshCollider(ColliderRecord& r);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void forgetBody(Rigidbody& rb);  // teardown: no hooks, no look at other objects
    void reclassifyUnder(GameObject& root);
    ColliderRole roleOf(const ColliderRecord& r, Rigidbody*& attached) const;
    void attach(ColliderRecord& r);
    void detach(ColliderRecord& r);
    void rebuildBody(BodyRecord& b);
    void applyBodySettings(BodyRecord& b, bool force);

    // --- transforms ---
    btTransform colliderTransform(const ColliderRecord& r) const;
    btTransform partLocalTransform(const ColliderRecord& r) const;
    void readTransform(ColliderRecord& r);
    void syncIfMoved();
    void syncPoses(bool fullCheck);
    void syncRecord(ColliderRecord& r, bool fullCheck);
    // `step`: also apply designer fields, MovePosition and forces.
    void syncBody(BodyRecord& b, bool step);
    void pushBodyPose(BodyRecord& b, const Vec3& p, const Quat& q);
    void updateChildList(ColliderRecord& r);
    // After the world itself moved `go` (a controller, a body write-back): bring the colliders
    // on it and below it up to date without a scan of every record.
    void syncMovedByWorld(GameObject& go, bool wasSynced);

    // --- rules ---
    Collider* colliderOf(const btCollisionObject* o, int childIndex) const;
    static const RecordBase* recordOf(const btCollisionObject* o) {
        return static_cast<const RecordBase*>(o->getUserPointer());
    }
    GameObject* objectOf(const RecordBase* r) const;
    bool layersIgnore(int a, int b) const { return (ignoredLayers[a & 31] >> (b & 31)) & 1u; }
    bool pairIgnored(const Collider& a, const Collider& b) const;
    bool structuralPair(const RecordBase* a, const RecordBase* b) const;
    bool dynamicPairAllowed(const RecordBase* a, const RecordBase* b) const;
    bool queryAccepts(const btCollisionObject* o, uint32_t layerMask, bool hitTriggers) const;
    // Wakes the dynamic bodies around a static object that moves or goes away.
    void wakeAround(const btCollisionObject& o);
    ActivePair* findActive(const PairKey& key);

    // --- events ---
    void collectEvents(std::vector<PairEvent>& out);
    void deliver(PairEvent& e);
    void deliverPendingExits();
    void drainPendingExits();
    void endPairsOf(Collider& c);
    void deliverPendingFor(const Collider& c);

    // --- queries ---
    float clampRayLength(const Vec3& origin, float maxDistance) const;

    // Shortcuts that let a query leave out a candidate Bullet would find nothing with, so the
    // results stay those of Bullet's own tests. A controller's capsule, as an upright capsule
    // in the world (false for anything else):
    static bool uprightCapsuleOf(const btCollisionObject* o, UprightCapsule& out);
    // Whether `o` is a terrain whose surface, with Bullet's margin, lies more than `gap` below
    // `lo.y` everywhere within `gap` of the box lo..hi seen from above: nothing in the box can
    // then come within `gap` of it.
    static bool terrainBelow(const btCollisionObject* o, const Vec3& lo, const Vec3& hi, float gap);
};

// Calls `f` on every live component of `go`, tolerating changes to the list while it runs. Every
// event and controller hit comes through here, so an object of a usual size needs no allocation.
template <class F>
void forLiveComponents(GameObject& go, F&& f) {
    constexpr size_t kInline = 16;
    const auto& list = go.components();
    std::array<Ref<Component>, kInline> inlined;
    std::vector<Ref<Component>> spilled;
    size_t n = 0;
    if (list.size() > kInline) spilled.reserve(list.size());
    for (auto& c : list)
        if (c->isActiveAndEnabled()) {
            if (list.size() > kInline)
                spilled.emplace_back(c.get());
            else
                inlined[n++] = Ref<Component>(c.get());
        }
    const Ref<Component>* refs = list.size() > kInline ? spilled.data() : inlined.data();
    if (list.size() > kInline) n = spilled.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = refs[i].get(); c && c->isActiveAndEnabled()) f(*c);
}

}  // namespace pb
