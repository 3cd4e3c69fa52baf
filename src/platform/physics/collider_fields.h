#pragma once
// The designer fields every collider type shares, added by each type itself because the
// character controller takes them without isTrigger.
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
