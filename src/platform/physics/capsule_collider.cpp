/*
 * Registers the capsule collider with the shared collider fields and its own dimensions.
 */
#include "platform/physics/capsule_collider.h"

#include "platform/physics/collider_fields.h"

namespace pb {

// Pairs each axis with its text name, declared ahead of the registration that uses the `direction`
// field.
template <>
struct EnumNames<Axis> {
    static constexpr std::pair<Axis, const char*> values[] = {{Axis::X, "X"}, {Axis::Y, "Y"}, {Axis::Z, "Z"}};
};

static const bool registered =
    registerComponent<CapsuleCollider>("CapsuleCollider", [](TypeBuilder<CapsuleCollider>& t) {
        addColliderFields(t);
        t.field("radius", &CapsuleCollider::radius)
            .field("height", &CapsuleCollider::height)
            .field("direction", &CapsuleCollider::direction);
    });

}  // namespace pb
