#pragma once
// The 2D world of a scene (the care screen's draggable items and drop zones), on Box2D. It
// registers itself as the engine's Physics2DWorld service and as a frame system in two slots:
// pointer events in the input step (frame_slots::kPointer2D) and the physics step after the 3D
// one (frame_slots::kPhysics2D). Game code reaches it with engine.service<Physics2DWorld>().
//
// Each fixed step it pushes the poses game code gave the colliders' objects into Box2D, steps
// Box2D once by the fixed step, writes dynamic bodies' poses back and then delivers trigger
// events, in the manner of the 3D world:
//   - a pair with a trigger reports OnTriggerEnter2D / Stay2D / Exit2D when at least one of the
//     two has a Rigidbody2D (kinematic or not); two static colliders never report, nor do two
//     colliders of one object;
//   - enter comes in the step the overlap begins (touching counts), stay in each later step
//     while it lasts, exit in the step it ends;
//   - every live component of both objects that is a Trigger2DReceiver receives the hook, with
//     the other collider: pairs in order of creation of their first, then second collider, the
//     object of the earlier-created collider first;
//   - a collider leaving the world (disabled, destroyed, its object deactivated) ends its pairs
//     with exit events at once, or right after the event being delivered when it leaves inside
//     a handler; its own object's components receive those exits only when the object itself
//     stays active.
// Handlers may create, move, disable and destroy colliders.
//
// Pointer events are described in pointer_receiver.h. Solid contacts between bodies push them
// apart; they are not reported as events.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace pb {

class Collider2D;
class Rigidbody2D;

class Physics2DWorld : public FrameSystem {
  public:
    explicit Physics2DWorld(Engine& engine);
    ~Physics2DWorld() override;
    Physics2DWorld(const Physics2DWorld&) = delete;
    Physics2DWorld& operator=(const Physics2DWorld&) = delete;

    Engine& engine() const { return engine_; }

    // x and y count.
    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& g);

    // The world point `depth` in front of the main camera (along its forward) under a screen
    // point, as dragging at a fixed depth needs; empty without a main camera.
    std::optional<Vec3> screenToWorldPoint(const Vec3& screen, float depth) const;
    // The nearest collider along the main camera's ray through a screen point, each collider
    // taken in the plane z of its object; null when none is under it or there is no main camera.
    Collider2D* pick(const Vec3& screen);
    // Colliders whose shape holds the point (x, y), in creation order.
    std::vector<Collider2D*> overlapPoint(const Vec3& point, bool hitTriggers = true);

    // Pushes poses moved since the last sync into Box2D; steps, picks and queries call it.
    void syncTransforms();
    void beginFrame() override;
    void physicsStep(float dt) override;

    // How many pairs are touching now (for tests and benchmarks).
    size_t activePairCount() const;

    // The Box2D side, for the 2D components' sources.
    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    Engine& engine_;
    Vec3 gravity_{0, -9.81f, 0};
    std::unique_ptr<Impl> impl_;
};

}  // namespace pb
