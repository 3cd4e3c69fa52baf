/*
 * Moves the object by a random offset each frame until a timer runs out. Play sets the timer,
 * restarting a shake already under way, and LateUpdate counts it down.
 */
#include "platform/sdk/camera_shake.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb {

void CameraShake::Play() {
    timeLeft_ = duration;
}

void CameraShake::LateUpdate() {
    // A paused game holds the shake where it is, with the camera still.
    if (timeLeft_ <= 0 || duration <= 0 || engine().time().deltaTime <= 0) return;
    Random& r = engine().random();
    // Fades linearly: with the default fields and 0.2 seconds left, each axis moves by at most
    // 0.075.
    float strength = magnitude * (timeLeft_ / duration);
    Vec3 jolt{r.range(-1.f, 1.f), r.range(-1.f, 1.f), r.range(-1.f, 1.f)};
    transform().setPosition(transform().position() + jolt * strength);
    timeLeft_ -= engine().time().deltaTime;
    if (engine().time().ranOut(timeLeft_)) timeLeft_ = 0;
}

static const bool registered = registerComponent<CameraShake>("CameraShake", [](TypeBuilder<CameraShake>& t) {
    t.field("duration", &CameraShake::duration)
        .field("magnitude", &CameraShake::magnitude)
        .op("Play", &CameraShake::Play);
});

}  // namespace pb
