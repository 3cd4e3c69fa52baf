/*
 * Start fills in the references left unset, then Update swings the camera around the pivot each
 * frame.
 */
#include "visual/rotate_camera_around.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb::game {

static const bool registered = registerComponent<RotateCameraAround>("RotateCameraAround", [](auto& t) {
    t.field("cam", &RotateCameraAround::cam)
        .field("ObjectLookAt", &RotateCameraAround::ObjectLookAt)
        .field("speed", &RotateCameraAround::speed);
});

void RotateCameraAround::Start() {
    if (!cam) cam = engine().findWithTag("MainCamera");
    if (!ObjectLookAt) ObjectLookAt = &gameObject();
}

void RotateCameraAround::Update() {
    if (!cam || !ObjectLookAt) return;
    Transform& c = cam->transform();
    const Vec3 pivot = ObjectLookAt->transform().position();
    // This comes before the turn: offset and rotation then turn together, so the camera still
    // faces the pivot afterwards.
    c.lookAt(pivot);
    // At speed 10, a 0.1 s frame turns 1 degree.
    const Quat turn = Quat::angleAxis(speed * engine().time().deltaTime, Vec3::up());
    c.setPositionAndRotation(pivot + turn * (c.position() - pivot), (turn * c.rotation()).normalized());
}

}  // namespace pb::game
