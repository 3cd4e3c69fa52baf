/*
 * Places the camera behind the followed object and turns the steered body. Start seeds x and y
 * from the camera's present angles, and LateUpdate adds input to them. From there x becomes the
 * body's heading, x and y together become aim, and the camera's own yaw eases toward that of the
 * target. The position is worked out last, from the new rotation and distance, and shortened when
 * a wall is in the way.
 */
#include "game/combat/player/arpg_camera_c.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace pb::game {

namespace {

// From `from` towards `to` by the fraction t, the shortest way round, in degrees.
float lerpAngle(float from, float to, float t) {
    // fmod keeps the sign of its first operand, hence the two corrections. From 350 to 10 the
    // difference is -340, which becomes 20, so t = 0.5 gives 360.
    float delta = std::fmod(to - from, 360.f);
    if (delta < 0) delta += 360.f;
    if (delta > 180.f) delta -= 360.f;
    return from + delta * std::clamp(t, 0.f, 1.f);
}

// Euler angles come back in 0..360; a camera pitched up a little must read as a small negative
// pitch, or the first clamp throws it to the lower limit's opposite end.
float signedAngle(float degrees) {
    // 350 becomes -10, while 70 stays 70.
    return degrees > 180.f ? degrees - 360.f : degrees;
}

}  // namespace

float ARPGcameraC::ClampAngle(float angle, float min, float max) {
    // Takes off one full turn at most before clamping: -370 becomes -10, which the default limits
    // of -10 and 70 let through.
    if (angle < -360.f) angle += 360.f;
    if (angle > 360.f) angle -= 360.f;
    return std::clamp(angle, min, max);
}

void ARPGcameraC::Start() {
    if (!target) target = engine().findWithTag("Player");
    Vec3 angles = transform().eulerAngles();
    x = angles.y;
    y = signedAngle(angles.x);
    // The rotation is set by code, so physics must not turn the camera as well.
    if (auto* body = gameObject().getComponent<Rigidbody>()) body->freezeRotation = true;
}

void ARPGcameraC::LateUpdate() {
    GameObject* followed = target.get();
    if (!followed) return;
    // Without a separate body, steering turns the followed object itself.
    if (!targetBody) targetBody = target;
    const Time& time = engine().time();
    // While the game is paused, look input must not build up in x and y.
    if (time.timeScale == 0) return;

    const Input* input = engine().service<Input>();
    // Without an input service each axis reads 0 and the camera still follows.
    auto axis = [input](const char* name) { return input ? input->getAxis(name) : 0.f; };
    const float mouseX = axis("Mouse X");
    const float horizontal = axis("Horizontal");
    const float vertical = axis("Vertical");

    x += mouseX * xSpeed * 0.04f;
    x += horizontal * TurnSpeed * 0.1f;
    y -= axis("Mouse Y") * ySpeed * 0.02f;

    // The step grows with the distance: scroll 0.1 at 0.02 s, rate 80 and distance 4 zooms by
    // 0.64.
    distance -= axis("Mouse ScrollWheel") * time.deltaTime * zoomRate * std::abs(distance);
    distance = std::clamp(distance, minDistance, maxDistance);

    y = ClampAngle(y, yMinLimit, yMaxLimit);

    Transform& self = transform();
    const Transform& followedTransform = followed->transform();
    float yaw = lerpAngle(self.eulerAngles().y, followedTransform.eulerAngles().y,
                          rotationDampening * time.deltaTime);
    Quat rotation = Quat::euler({lookAngle, yaw, 0});
    self.setRotation(rotation);

    // Taking aimAngle off tilts the aim upward, since negative pitch looks up: y = 10 with the
    // default 8 aims at pitch 2.
    aim = Quat::euler({y - aimAngle, x, 0});

    // With no steering and no lockOn the body keeps its heading.
    if (mouseX != 0 || horizontal != 0 || vertical != 0 || lockOn) {
        Transform& body = targetBody->transform();
        Vec3 angles = body.eulerAngles();
        body.setEulerAngles({angles.x, x, angles.z});
    }

    const Vec3 forward = rotation * Vec3::forward();
    const Vec3 lookPoint = followedTransform.position() + Vec3::up() * targetHeight;
    Vec3 position = lookPoint - forward * distance;

    if (PhysicsWorld* physics = engine().service<PhysicsWorld>()) {
        std::optional<RaycastHit> hit = physics->linecast(lookPoint, position);
        bool wall = hit && hit->collider && hit->collider->gameObject().compareTag("Wall");
        // The line starts at the look point, so the distance counts from there: a wall at 2 puts
        // the camera 1.72 away, just in front of it.
        if (wall) position = lookPoint - forward * (hit->distance - 0.28f);
        // Logs only the change, not every frame spent against a wall.
        if (wall != pulledIn_) {
            pulledIn_ = wall;
            engine().log().event(wall ? "camera pulled in by " + hit->collider->gameObject().name()
                                      : std::string("camera back at its distance"));
        }
    }
    self.setPosition(position);
}

static const bool registered = registerComponent<ARPGcameraC>("ARPGcameraC", [](TypeBuilder<ARPGcameraC>& t) {
    t.field("target", &ARPGcameraC::target)
        .field("targetBody", &ARPGcameraC::targetBody)
        .field("targetHeight", &ARPGcameraC::targetHeight)
        .field("distance", &ARPGcameraC::distance)
        .field("minDistance", &ARPGcameraC::minDistance)
        .field("maxDistance", &ARPGcameraC::maxDistance)
        .field("xSpeed", &ARPGcameraC::xSpeed)
        .field("ySpeed", &ARPGcameraC::ySpeed)
        .field("yMinLimit", &ARPGcameraC::yMinLimit)
        .field("yMaxLimit", &ARPGcameraC::yMaxLimit)
        .field("zoomRate", &ARPGcameraC::zoomRate)
        .field("rotationDampening", &ARPGcameraC::rotationDampening)
        .field("TurnSpeed", &ARPGcameraC::TurnSpeed)
        .field("heightDamping", &ARPGcameraC::heightDamping)
        .field("x", &ARPGcameraC::x)
        .field("y", &ARPGcameraC::y)
        .field("lookAngle", &ARPGcameraC::lookAngle)
        .field("aimAngle", &ARPGcameraC::aimAngle)
        .field("lockOn", &ARPGcameraC::lockOn);
});

}  // namespace pb::game
