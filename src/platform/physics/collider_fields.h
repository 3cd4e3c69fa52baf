#pragma once
// The designer fields every collider type shares, registered by each type itself so that the
// order in which sources register does not matter.
#include "platform/core/type_builder.h"
#include "platform/physics/collider.h"

namespace pb {

template <class T>
void addColliderFields(TypeBuilder<T>& t, bool withTrigger = true) {
    t.template base<Collider>();
    if (withTrigger) t.field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger));
    t.field("center", static_cast<Vec3 T::*>(&Collider::center));
}

}  // namespace pb
