#include "platform/physics/rigidbody.h"

namespace pb {

Rigidbody::~Rigidbody() = default;
Vec3 Rigidbody::velocity() const { return velocity_; }
void Rigidbody::setVelocity(const Vec3& v) { velocity_ = v; }
Vec3 Rigidbody::angularVelocity() const { return angularVelocity_; }
void Rigidbody::setAngularVelocity(const Vec3& w) { angularVelocity_ = w; }
void Rigidbody::AddForce(const Vec3&, ForceMode) {}
void Rigidbody::AddTorque(const Vec3&, ForceMode) {}
void Rigidbody::MovePosition(const Vec3&) {}
void Rigidbody::MoveRotation(const Quat&) {}
bool Rigidbody::isSleeping() const { return false; }
void Rigidbody::wakeUp() {}
void Rigidbody::OnEnable() {}
void Rigidbody::OnDisable() {}

}  // namespace pb
