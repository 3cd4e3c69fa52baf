#pragma once
// Base of the collision-shape components. A collider is in the physics world while it is
// enabled and its object active: it joins in OnEnable and leaves in OnDisable / OnDestroy (a
// leaving collider ends its trigger and collision contacts with exit events at once).
// Without a Rigidbody on its object it is static: game code may still move it, and the world
// re-reads its transform before the next step or query. The object's layer and lossy scale
// apply; `center` is an offset in the object's local space.
//
// Shape fields written at run time (size, radius, center, ...) take effect at the next physics
// step, or at once after refresh(). setTrigger() takes effect at once.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/bounds.h"
#include "platform/physics/collision.h"  // for the OnCollision hooks of components

namespace pb {

class PhysicsWorld;
class Rigidbody;

enum class ColliderShape : uint8_t { Box, Sphere, Capsule, Mesh, Terrain, Controller };

class Collider : public Component {
  public:
    bool isTrigger = false;
    Vec3 center{};

    ~Collider() override;

    virtual ColliderShape shapeKind() const = 0;

    void setTrigger(bool trigger);
    // Applies shape and trigger fields written since the last step now.
    void refresh();
    // The enabled Rigidbody on this object or the nearest ancestor; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape; a point at the object's position while the collider is
    // not in the world.
    Bounds bounds() const;
    // Position of this collider in the deterministic order of events and query results.
    uint64_t creationOrder() const { return creationOrder_; }
    bool inWorld() const { return entry_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    Collider();

  private:
    friend class PhysicsWorld;
    friend class CharacterController;
    PhysicsWorld* world_ = nullptr;
    void* entry_ = nullptr;  // the world's record of this collider, opaque here
    uint64_t creationOrder_ = 0;
    // How many ignored pairs took this collider in, never fewer than it is in now: a collider
    // with none skips the look-up in the set of ignored pairs.
    uint32_t ignoredPairCount_ = 0;
};

}  // namespace pb
