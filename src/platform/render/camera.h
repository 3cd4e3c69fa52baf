#pragma once
// A perspective camera as game logic sees it: enough to turn a screen position into a world ray
// for picking. Nothing is drawn headless; the fields describe the picture a renderer would make.
//
// Projection: a pinhole looking along the object's forward (+z of its rotation) with its up as
// screen up. Screen positions are pixels from the bottom left of a `pixelWidth` x `pixelHeight`
// screen (as touches report them). `fieldOfView` is the vertical opening in degrees; the
// horizontal one follows from the aspect ratio. A screen point maps to
//   ndc = (2 x / pixelWidth - 1, 2 y / pixelHeight - 1)
//   dir = forward + right * ndc.x * tan(fov / 2) * aspect + up * ndc.y * tan(fov / 2)
// and its ray starts where that direction crosses the near plane (`nearClipPlane` along
// forward), with the direction normalised. The screen centre gives the camera's forward.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pb {

class Engine;

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

class Camera : public Component {
  public:
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    int pixelWidth = 1920;
    int pixelHeight = 1080;

    Ray screenPointToRay(const Vec3& screen) const;
    // The inverse: pixels of a world point, with its depth along forward in z. A point behind
    // the camera has a depth of 0 or less and no meaningful pixels.
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // The world point under a screen point at a depth along forward (the screen point's z), as
    // dragging at a fixed distance from the camera needs: worldToScreenPoint's inverse.
    Vec3 screenToWorldPoint(const Vec3& screen) const;

    // The enabled camera of the first active object tagged "MainCamera", or null.
    static Camera* main(const Engine& engine);
};

}  // namespace pb
