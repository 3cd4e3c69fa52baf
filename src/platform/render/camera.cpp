/*
 * Converts between screen pixels and world space for a pinhole camera, and finds the scene's main
 * camera. The conversions share one set of numbers: half the picture's height at depth 1, the
 * aspect ratio, and screen positions mapped to -1..1. A change to that mapping has to be made in
 * all three, or a point taken to the screen and back would move.
 */
#include "platform/render/camera.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"

namespace pb {

Ray Camera::screenPointToRay(const Vec3& screen) const {
    const Transform& t = transform();
    // A degenerate screen size reads as a one-pixel screen rather than dividing by zero.
    const float w = static_cast<float>(pixelWidth > 0 ? pixelWidth : 1);
    const float h = static_cast<float>(pixelHeight > 0 ? pixelHeight : 1);
    // Half the picture's height at depth 1. For 60 degrees it is tan(30) = 0.577, and at 1920 x
    // 1080 half the width is 0.577 * 1.778 = 1.026.
    const float halfHeight = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    const float nx = 2.f * screen.x / w - 1.f;
    const float ny = 2.f * screen.y / h - 1.f;
    const Vec3 forward = t.forward();
    const Vec3 dir = forward + t.right() * (nx * halfHeight * (w / h)) + t.up() * (ny * halfHeight);
    // `dir` has length 1 along forward, so scaling it by the near distance lands on the near plane.
    return {t.position() + dir * nearClipPlane, dir.normalized()};
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    const Transform& t = transform();
    const float w = static_cast<float>(pixelWidth > 0 ? pixelWidth : 1);
    const float h = static_cast<float>(pixelHeight > 0 ? pixelHeight : 1);
    const float halfHeight = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    const float nx = 2.f * screen.x / w - 1.f;
    const float ny = 2.f * screen.y / h - 1.f;
    const Vec3 dir = t.forward() + t.right() * (nx * halfHeight * (w / h)) + t.up() * (ny * halfHeight);
    // `dir` is left unnormalised on purpose: its part along forward is 1, so screen.z counts as
    // depth along forward and not as distance along the slanted ray.
    return t.position() + dir * screen.z;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Transform& t = transform();
    const float w = static_cast<float>(pixelWidth > 0 ? pixelWidth : 1);
    const float h = static_cast<float>(pixelHeight > 0 ? pixelHeight : 1);
    const float halfHeight = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    const Vec3 d = world - t.position();
    const float depth = dot(d, t.forward());
    // Leaves before the divisions by depth below; callers tell this case by z, since the zero
    // pixels mean nothing.
    if (depth <= 0) return {0, 0, depth};
    const float nx = dot(d, t.right()) / (depth * halfHeight * (w / h));
    // At 60 degrees and 1080 pixels, a point 2 ahead and 0.577 up gives 0.577 / (2 * 0.577) = 0.5,
    // which is pixel y = 1.5 * 0.5 * 1080 = 810.
    const float ny = dot(d, t.up()) / (depth * halfHeight);
    return {(nx + 1.f) * 0.5f * w, (ny + 1.f) * 0.5f * h, depth};
}

Camera* Camera::main(const Engine& engine) {
    // The usual case without building the list: the first tagged object has the camera. Drags
    // ask once per item and frame.
    if (GameObject* first = engine.findWithTag("MainCamera"))
        if (auto* cam = first->getComponent<Camera>(); cam && cam->enabled()) return cam;
    // Reached when the first tagged object is absent or has no enabled camera: a later tagged one
    // may still have it.
    for (GameObject* go : engine.findGameObjectsWithTag("MainCamera"))
        if (go->activeInHierarchy())
            if (auto* cam = go->getComponent<Camera>(); cam && cam->enabled()) return cam;
    return nullptr;
}

static const bool registered = registerComponent<Camera>("Camera", [](TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("pixelWidth", &Camera::pixelWidth)
        .field("pixelHeight", &Camera::pixelHeight);
});

}  // namespace pb
