#pragma once
// Makes its object visible: a built-in primitive ("Cube", "Sphere", "Capsule", "Cylinder",
// "Plane", "Cone") or a model by name, placed at `center` with `size` in the object's local space
// and tinted by `color`. The surface comes from the Material on the same object when it has one.
// Objects without a renderer but with solid colliders are still drawn, as the primitive of their
// collider, so a scene made for physics is visible before it has models.
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pb {

class MeshRenderer : public Component {
  public:
    std::string mesh = "Cube";
    Vec3 center{};
    Vec3 size = Vec3::one();
    Vec3 color = Vec3::one();
    bool castShadows = true;
};

}  // namespace pb
