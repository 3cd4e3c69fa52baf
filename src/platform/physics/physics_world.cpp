#include "platform/physics/physics_world.h"

#include "platform/physics/collider.h"
#include "platform/physics/terrain.h"

namespace pb {

struct PhysicsWorld::Impl {};

PhysicsWorld::PhysicsWorld(Engine& engine, std::filesystem::path terrainDir)
    : engine_(engine), terrainDir_(std::move(terrainDir)), impl_(std::make_unique<Impl>()) {
    engine_.setService<PhysicsWorld>(this);
    engine_.addSystem(this);
}

PhysicsWorld::~PhysicsWorld() {
    engine_.removeSystem(this);
    if (engine_.service<PhysicsWorld>() == this) engine_.setService<PhysicsWorld>(nullptr);
}

void PhysicsWorld::setGravity(const Vec3& g) { gravity_ = g; }
void PhysicsWorld::ignoreLayerCollision(int, int, bool) {}
bool PhysicsWorld::getIgnoreLayerCollision(int, int) const { return false; }
void PhysicsWorld::ignoreCollision(Collider&, Collider&, bool) {}
bool PhysicsWorld::getIgnoreCollision(const Collider&, const Collider&) const { return false; }
std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3&, const Vec3&, float, uint32_t, bool) { return {}; }
std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3&, const Vec3&, float, uint32_t, bool) { return {}; }
std::optional<RaycastHit> PhysicsWorld::linecast(const Vec3&, const Vec3&, uint32_t, bool) { return {}; }
std::optional<RaycastHit> PhysicsWorld::sphereCast(const Vec3&, float, const Vec3&, float, uint32_t, bool) {
    return {};
}
std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3&, float, uint32_t, bool) { return {}; }
Terrain* PhysicsWorld::activeTerrain() const { return nullptr; }
void PhysicsWorld::syncTransforms() {}
void PhysicsWorld::physicsStep(float) {}

}  // namespace pb
