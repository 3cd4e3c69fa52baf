/*
 * Connects the component to the body record that the physics world keeps for it. Enabling hands
 * the component to the world, and disabling or destroying it takes it out again. While there is a
 * record, velocities are read from and written to Bullet directly, whereas forces, torques and
 * move targets are only stored in the record for the next step. Without one, velocities fall back
 * to the component's own fields, and forces and move targets are dropped.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_impl.h"

namespace pb {

static const bool registered = registerComponent<Rigidbody>("Rigidbody", [](TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("freezeRotation", &Rigidbody::freezeRotation)
        .field("constraints", &Rigidbody::constraints);
});

namespace {
// The pointer must have been stored as a BodyRecord*, since a cast back from void* is not checked.
BodyRecord* recordOf(void* body) {
    return static_cast<BodyRecord*>(body);
}
}  // namespace

// As for colliders: world_ is set while the body is in a world; a world that is no longer the
// engine's service is being torn down, and the body leaves it without touching other objects.

Rigidbody::~Rigidbody() {
    if (body_) world_->impl().forgetBody(*this);
}

void Rigidbody::OnEnable() {
    engine().fixedPoses().track(*this);
    if (auto* world = engine().service<PhysicsWorld>()) world->impl().addBody(*this);
}

void Rigidbody::OnDisable() {
    // Untracked before the check below, because OnEnable tracks the component even when there is
    // no physics world and so no record.
    engine().fixedPoses().untrack(*this);
    if (!body_) return;
    if (engine().service<PhysicsWorld>() == world_)
        world_->impl().removeBody(*this);
    else
        world_->impl().forgetBody(*this);
}

Vec3 Rigidbody::velocity() const {
    return body_ ? toPb(recordOf(body_)->bullet->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
    velocity_ = v;
    if (!body_) return;
    recordOf(body_)->bullet->setLinearVelocity(toBt(v));
    // Bullet does not move a sleeping body, so without waking it the new velocity would have no
    // effect.
    recordOf(body_)->bullet->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return body_ ? toPb(recordOf(body_)->bullet->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    if (!body_) return;
    recordOf(body_)->bullet->setAngularVelocity(toBt(w));
    recordOf(body_)->bullet->activate(true);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (!body_) return;
    BodyRecord& b = *recordOf(body_);
    switch (mode) {
        case ForceMode::Force:
            b.force += force;
            break;
        case ForceMode::Acceleration:
            // Scaled by the mass at the time of the call: with mass 2, an acceleration of 10 adds
            // a force of 20.
            b.force += force * std::max(mass, 1e-4f);
            break;
        case ForceMode::Impulse:
            b.impulse += force;
            break;
        case ForceMode::VelocityChange:
            b.velocityChange += force;
            break;
    }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!body_) return;
    BodyRecord& b = *recordOf(body_);
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration:
            b.torque += torque;
            break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange:
            b.angularImpulse += torque;
            break;
    }
}

void Rigidbody::MovePosition(const Vec3& position) {
    // A target replaces the one before it, unlike forces, which add up until the step.
    if (body_) recordOf(body_)->movePosition = position;
}

void Rigidbody::MoveRotation(const Quat& rotation) {
    if (body_) recordOf(body_)->moveRotation = rotation.normalized();
}

bool Rigidbody::isSleeping() const {
    // Goes by the record's kinematic flag, not the designer field, which may have been written
    // since the last step.
    return body_ && !recordOf(body_)->kinematic && !recordOf(body_)->bullet->isActive();
}

void Rigidbody::wakeUp() {
    if (body_) recordOf(body_)->bullet->activate(true);
}

}  // namespace pb
