/*
 * Counts time down while turning the object; Start must save the period in temp first, because
 * Update refills time from it.
 */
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
    if (time > 0) {
        transform().rotate(rotationSpeed * dt);
        time -= dt;
        return;
    }
    if (isbool) {
        rotationSpeed = -rotationSpeed;
    } else {
        isbool = true;
        // With isbool cleared, a speed of 10 becomes 30 here, then -30, 30 and so on.
        rotationSpeed = rotationSpeed * 3.f;
    }
    time = temp;
}

}  // namespace pb::game
