#include "platform/physics/collider.h"

#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"

namespace pb {

Collider::Collider() = default;
Collider::~Collider() = default;
void Collider::setTrigger(bool trigger) { isTrigger = trigger; }
void Collider::refresh() {}
Rigidbody* Collider::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody>(); }
Bounds Collider::bounds() const { return {transform().position(), {}}; }
void Collider::OnEnable() {}
void Collider::OnDisable() {}
void Collider::OnDestroy() {}

}  // namespace pb
