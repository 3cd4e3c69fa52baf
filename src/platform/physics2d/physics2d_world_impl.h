#pragma once
// The Box2D side of the 2D world, shared by the world and the 2D components' sources only.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/physics2d_world.h"

namespace pb {

struct Collider2DRecord;

// One Box2D body per object with 2D colliders or a Rigidbody2D: static without a body component.
struct Body2DRecord {
    GameObject* object = nullptr;
    b2Body* body = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    std::vector<Collider2DRecord*> parts;
    float x = 0, y = 0, angle = 0;  // the pose last given to Box2D
    Quat turn{};                    // the world rotation that angle was read from
    float massFor = -1;             // the designer mass the body's mass data was set for
    size_t slot = 0;
};

struct Collider2DRecord {
    Collider2D* collider = nullptr;
    Body2DRecord* body = nullptr;
    b2Fixture* fixture = nullptr;  // null while its shape cannot be built
    size_t slot = 0;
};

enum class Phase2D : uint8_t { Enter, Stay, Exit };

struct ActivePair2D {
    uint64_t a = 0, b = 0;  // creation orders, a < b
    Collider2D* first = nullptr;
    Collider2D* second = nullptr;
    bool announced = false;  // its enter has been delivered
};

struct PairEvent2D {
    uint64_t a = 0, b = 0;
    Phase2D phase = Phase2D::Enter;
    Ref<Collider2D> first, second;
    Collider2D* rawFirst = nullptr;  // for a collider in its OnDestroy, which Refs no longer reach
    Collider2D* rawSecond = nullptr;
    bool toFirst = true, toSecond = true;
    bool fromLeave = false;  // an exit because a collider left the world
    bool done = false;
};

struct Physics2DWorld::Impl {
    Impl(Physics2DWorld& owner, const Vec3& gravity);
    ~Impl();

    struct ShapeStore {
        b2PolygonShape polygon;
        b2CircleShape circle;
        b2Shape* shape = nullptr;
    };
    bool buildShape(const Collider2D& c, ShapeStore& out, std::string& why) const;

    Body2DRecord& bodyFor(GameObject& go);
    void dropBodyIfUnused(Body2DRecord& b);
    void applyBodySettings(Body2DRecord& b);
    void attachFixture(Collider2DRecord& r);
    void detachFixture(Collider2DRecord& r);

    void addCollider(Collider2D& c);
    void removeCollider(Collider2D& c);
    void colliderDestroyed(Collider2D& c);
    void refreshCollider(Collider2D& c);
    // Takes the collider's record out; its pairs are left to the caller.
    void detach(Collider2D& c);
    // Leaves without events: the world or the collider is being torn down.
    void forget(Collider2D& c);
    void addBody(Rigidbody2D& rb);
    void removeBody(Rigidbody2D& rb);
    void syncTransforms();

    void collect(std::vector<PairEvent2D>& out);
    ActivePair2D* findActive(uint64_t a, uint64_t b);
    void deliver(PairEvent2D& e);
    void endPairsOf(Collider2D& c);
    void drainPendingExits();
    void deliverPendingExits();

    Physics2DWorld& self;
    b2World world;
    std::vector<std::unique_ptr<Body2DRecord>> bodies;
    std::unordered_map<const GameObject*, Body2DRecord*> byObject;
    std::vector<std::unique_ptr<Collider2DRecord>> colliders;
    std::vector<ActivePair2D> active;  // sorted by (a, b)
    // Kept between steps so a step allocates nothing once the screen has settled.
    struct Found {
        uint64_t a, b;
        Collider2D* first;
        Collider2D* second;
    };
    std::vector<Found> found;
    std::vector<ActivePair2D> nextActive;
    std::vector<PairEvent2D> events;
    std::vector<PairEvent2D> pendingExits;
    int dispatching = 0;
    Collider2D* dying = nullptr;  // the collider whose OnDestroy is running
    uint64_t syncedChanges = ~uint64_t{0};
    Ref<GameObject> pressed;
};

}  // namespace pb
