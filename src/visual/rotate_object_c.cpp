/*
 * Scales the speeds by the frame time, so the default rotateY of 5 turns 0.5 degrees in a 0.1 s
 * frame and 5 degrees a second at any frame rate.
 */
#include "visual/rotate_object_c.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb::game {

static const bool registered = registerComponent<RotateObjectC>("RotateObjectC", [](auto& t) {
    t.field("rotateX", &RotateObjectC::rotateX)
        .field("rotateY", &RotateObjectC::rotateY)
        .field("rotateZ", &RotateObjectC::rotateZ);
});

void RotateObjectC::Update() {
    const float dt = engine().time().deltaTime;
    transform().rotate({rotateX * dt, rotateY * dt, rotateZ * dt});
}

}  // namespace pb::game
