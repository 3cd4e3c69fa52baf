#include "visual/rotation.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb::game {

static const bool registered = registerComponent<Rotation>("Rotation", [](auto& t) {
    t.field("rotationSpeed", &Rotation::rotationSpeed)
        .field("isbool", &Rotation::isbool)
        .field("time", &Rotation::time)
        .field("temp", &Rotation::temp);
});

void Rotation::Start() {
    temp = time;
}

void Rotation::Update() {
    const float dt = engine().time().deltaTime;
    if (time <= 0) {
        if (isbool) {
            rotationSpeed = -rotationSpeed;
        } else {
            isbool = true;
            rotationSpeed = rotationSpeed * 3.f;
        }
        time = temp;
    }
    // The reversal frame turns too: a frame spent only flipping would lengthen every period by
    // one frame and the swing would drift off its centre over time.
    if (time > 0) {
        transform().rotate(rotationSpeed * dt);
        time -= dt;
    }
}

}  // namespace pb::game
