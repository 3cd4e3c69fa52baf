/*
 * Bobs an object along its own axes: Update moves it by the speeds, then either adds the frame
 * time to wait or negates the speeds and restarts the count.
 */
#include "visual/up_down_object_c.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb::game {

static const bool registered = registerComponent<UpDownObjectC>("UpDownObjectC", [](auto& t) {
    t.field("moveX", &UpDownObjectC::moveX)
        .field("moveY", &UpDownObjectC::moveY)
        .field("moveZ", &UpDownObjectC::moveZ)
        .field("wait", &UpDownObjectC::wait)
        .field("duration", &UpDownObjectC::duration);
});

void UpDownObjectC::Update() {
    const float dt = engine().time().deltaTime;
    Transform& t = transform();
    // The rotation turns the step from the object's axes to those translate moves along.
    t.translate(t.rotation() * Vec3{moveX * dt, moveY * dt, moveZ * dt});
    if (engine().time().reached(wait, duration)) {
        moveX = -moveX;
        moveY = -moveY;
        moveZ = -moveZ;
        wait = 0;
    } else {
        wait += dt;
    }
}

}  // namespace pb::game
