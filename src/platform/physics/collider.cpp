#include "platform/physics/collider.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"

namespace pb {

namespace {
// Creation order across every world of the process: only the relative order matters.
uint64_t nextCreationOrder() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

Collider::Collider() : creationOrder_(nextCreationOrder()) {}

// world_ is set exactly while the collider is in a world (entry_ set); a world going first clears
// both. A world that is no longer the engine's service is being torn down with the engine: the
// collider then leaves without events.

Collider::~Collider() {
    if (entry_)
        world_->impl().forgetCollider(*this);
    else if (auto* world = engine().service<PhysicsWorld>())
        world->impl().forgetCollider(*this);
}

void Collider::OnEnable() {
    if (auto* world = engine().service<PhysicsWorld>()) world->impl().addCollider(*this);
}

void Collider::OnDisable() {
    if (!entry_) return;
    if (engine().service<PhysicsWorld>() == world_)
        world_->impl().removeCollider(*this);
    else
        world_->impl().forgetCollider(*this);
}

void Collider::OnDestroy() {
    if (auto* world = engine().service<PhysicsWorld>()) world->impl().colliderDestroyed(*this);
}

void Collider::setTrigger(bool trigger) {
    isTrigger = trigger;
    refresh();
}

void Collider::refresh() {
    if (entry_) world_->impl().refreshCollider(*static_cast<ColliderRecord*>(entry_));
}

Rigidbody* Collider::attachedRigidbody() const {
    if (entry_) return static_cast<const ColliderRecord*>(entry_)->rigidbody;
    for (const GameObject* o = &gameObject(); o;) {
        if (auto* rb = o->getComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
        const Transform* p = o->transform().parent();
        o = p ? &p->gameObject() : nullptr;
    }
    return nullptr;
}

Bounds Collider::bounds() const {
    if (entry_) world_->impl().syncIfMoved();
    const auto* r = static_cast<const ColliderRecord*>(entry_);
    if (!r || !r->built.shape) return {transform().position(), {}};
    btTransform t;
    if (r->body)
        t = r->body->bullet->getWorldTransform() * world_->impl().partLocalTransform(*r);
    else
        t = world_->impl().colliderTransform(*r);
    btVector3 lo, hi;
    r->built.shape->getAabb(t, lo, hi);
    return {toPb((lo + hi) * 0.5f), toPb((hi - lo) * 0.5f)};
}

}  // namespace pb
