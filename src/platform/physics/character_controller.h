#pragma once
// An upright capsule moved only by Move, our own collide-and-slide on swept capsules. It collides
// with static and kinematic colliders and with other controllers, never with triggers, dynamic
// bodies or colliders it was told to ignore; raycasts and overlaps see it as a capsule collider,
// and it sets off triggers like a moving body. The capsule stays upright whatever the object's
// rotation; the largest horizontal scale scales the radius, the vertical scale the height.
//
// Move(motion) moves the transform at once:
//   - it first pushes the capsule out of anything it overlaps, to half skinWidth clear;
//   - then the rising part of the motion, the horizontal part sliding along what it meets, and
//     the falling part. When the horizontal part was held back low down and the last move touched
//     ground, the move is tried again lifted by stepOffset (and let down again after): that step
//     is kept only if it lands on walkable ground no more than stepOffset higher. Surfaces
//     steeper than slopeLimit, or met higher than stepOffset above the feet, act as upright walls:
//     the controller does not climb them (nor does it slide down them by itself);
//   - every sweep covers the whole distance, so no speed tunnels through a thin wall;
//   - the capsule stops about skinWidth clear of what it touches;
//   - flags: Above from the rising part, Sides from the horizontal part, Below from the falling
//     part; isGrounded() is Below of the last move;
//   - then ControllerHitReceiver components of the object receive the hits.
// A motion shorter than minMoveDistance does not move and keeps the last flags. Move on a
// controller that is disabled or not in a physics world does nothing and returns None.
// `isTrigger` does not apply to a controller.
#include <cstdint>

#include "platform/physics/collider.h"
#include "platform/physics/controller_hit_receiver.h"

namespace pb {

enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr bool hasFlag(CollisionFlags set, CollisionFlags flag) {
    return (set & flag) != CollisionFlags::None;
}

class CharacterController : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.f;
    float slopeLimit = 45.f;  // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;

    ColliderShape shapeKind() const override { return ColliderShape::Controller; }

    CollisionFlags Move(const Vec3& motion);
    bool isGrounded() const { return hasFlag(flags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags_; }
    // Displacement of the last Move divided by the time step it ran in.
    Vec3 velocity() const { return velocity_; }
    // The centre of the capsule's lower cap and the capsule's radius, in world space, with the
    // object's scale.
    Vec3 footCenter() const;
    float worldRadius() const;

  private:
    CollisionFlags flags_ = CollisionFlags::None;
    Vec3 velocity_{};
};

}  // namespace pb
