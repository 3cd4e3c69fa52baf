#pragma once
// A camera-shake effect: Play() jolts the object about where the rest of the frame put it, fading
// out over `duration` seconds of scaled time. It runs in LateUpdate, so put it after the follow
// camera on the same object: that camera sets the pose afresh every frame and the shake rides on it.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pb {

class CameraShake : public Component {
  public:
    float duration = 0.4f;
    float magnitude = 0.15f;  // largest offset, in metres, at the start of a shake

    void Play();
    bool isShaking() const { return timeLeft_ > 0; }
    void LateUpdate() override;

  private:
    float timeLeft_ = 0;
};

}  // namespace pb
