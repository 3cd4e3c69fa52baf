#include "platform/physics2d/collider2d.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics2d/physics2d_world.h"
#include "platform/physics2d/physics2d_world_impl.h"
#include "platform/physics2d/rigidbody2d.h"

namespace pb {

namespace {
// Creation order across every world of the process: only the relative order matters.
uint64_t nextCreationOrder() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

Collider2D::Collider2D() : creationOrder_(nextCreationOrder()) {}

// world_ is set exactly while the collider is in a world; a world that is no longer the
// engine's service is being torn down with the engine, and the collider leaves without events.

Collider2D::~Collider2D() {
    if (entry_) world_->impl().forget(*this);
}

void Collider2D::OnEnable() {
    if (auto* world = engine().service<Physics2DWorld>()) world->impl().addCollider(*this);
}

void Collider2D::OnDisable() {
    if (!entry_) return;
    if (engine().service<Physics2DWorld>() == world_)
        world_->impl().removeCollider(*this);
    else
        world_->impl().forget(*this);
}

void Collider2D::OnDestroy() {
    // Left already by OnDisable, it may still have exits waiting for the running delivery.
    if (auto* world = engine().service<Physics2DWorld>()) world->impl().colliderDestroyed(*this);
}

void Collider2D::setTrigger(bool trigger) {
    isTrigger = trigger;
    refresh();
}

void Collider2D::refresh() {
    if (entry_) world_->impl().refreshCollider(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (entry_) return static_cast<const Collider2DRecord*>(entry_)->body->rigidbody;
    auto* rb = gameObject().getComponent<Rigidbody2D>();
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

bool Collider2D::OverlapPoint(const Vec3& point) const {
    if (!entry_) return false;
    world_->syncTransforms();
    const auto* r = static_cast<const Collider2DRecord*>(entry_);
    return r->fixture && r->fixture->TestPoint(b2Vec2(point.x, point.y));
}

}  // namespace pb
