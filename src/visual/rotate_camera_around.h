#pragma once
// Orbits a camera around a target: every frame the camera looks at the target, then swings
// about the world up axis through the target's position by speed times the frame time.
// On the first frame an unset cam becomes the main camera (the first active object tagged
// "MainCamera") and an unset ObjectLookAt becomes this object; a cam still missing, or a target
// gone later, leaves the frame alone.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace pb::game {

class RotateCameraAround : public Component {
  public:
    Ref<GameObject> cam;
    Ref<GameObject> ObjectLookAt;  // the transform to look at, named by its object
    float speed = 10;              // degrees per second

    void Start() override;
    void Update() override;
};

}  // namespace pb::game
