#pragma once
// Base of the flat collision shapes of the 2D world (the care screen). A collider is in the 2D
// world while it is enabled and its object active: it joins in OnEnable and leaves in OnDisable /
// OnDestroy, ending its trigger contacts with exit events at once. Its shape lies in the x-y
// plane of its object, scaled by the object's lossy scale (x and y), turned by the object's
// rotation about z and moved by `offset` (local units).
//
// A collider belongs to the Rigidbody2D on its own object when there is one (kinematic or
// dynamic), and is static otherwise: game code may still move a static collider, and the world
// re-reads its pose before the next step, pick or query. Shape fields written at run time take
// effect after refresh(); setTrigger() takes effect at once.
//
// A shape that cannot be built (a size of 0 or less, a polygon with fewer than 3 distinct
// corners or more than 8, corners on one line, a number that is not finite) leaves the collider
// out of the world with an error naming its object, and it meets nothing.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/type_builder.h"

namespace pb {

class Physics2DWorld;
class Rigidbody2D;

enum class Collider2DShape : uint8_t { Box, Circle, Polygon };

class Collider2D : public Component {
  public:
    bool isTrigger = false;
    Vec3 offset{};  // x and y count

    ~Collider2D() override;

    virtual Collider2DShape shapeKind() const = 0;

    void setTrigger(bool trigger);
    // Rebuilds the shape from the fields as they are now.
    void refresh();
    // The enabled Rigidbody2D on this object, or null for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    // Whether the world point (x, y) lies on or inside the shape; false while out of the world.
    bool OverlapPoint(const Vec3& point) const;
    // Position of this collider in the deterministic order of events.
    uint64_t creationOrder() const { return creationOrder_; }
    bool inWorld() const { return entry_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    Collider2D();

  private:
    friend class Physics2DWorld;
    Physics2DWorld* world_ = nullptr;
    void* entry_ = nullptr;  // the world's record of this collider, opaque here
    uint64_t creationOrder_ = 0;
};

// The designer fields every 2D collider has, added by each shape type.
template <class T>
void addCollider2DFields(TypeBuilder<T>& t) {
    t.template base<Collider2D>();
    t.field("isTrigger", static_cast<bool T::*>(&Collider2D::isTrigger));
    t.field("offset", static_cast<Vec3 T::*>(&Collider2D::offset));
}

}  // namespace pb
