#pragma once
// A test world with physics: one fixed step of 0.02 s per frame, and short builders for the
// bodies and colliders tests keep making.
#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "test_world.h"

namespace pb::test {

class PhysicsTestWorld {
  public:
    static constexpr float kStep = 0.02f;

    PhysicsTestWorld() { world.engine.time().fixedDeltaTime = kStep; }

    Engine& engine() { return world.engine; }
    // Frames of one fixed step each.
    void steps(int n = 1) {
        for (int i = 0; i < n; ++i) world.engine.frame(kStep);
    }

    GameObject& box(const std::string& name, const Vec3& position, const Vec3& size, bool trigger = false) {
        GameObject& go = world.engine.createObject(name);
        go.transform().setPosition(position);
        auto& b = go.addComponent<BoxCollider>();
        b.size = size;
        b.setTrigger(trigger);
        return go;
    }
    GameObject& sphere(const std::string& name, const Vec3& position, float radius, bool trigger = false) {
        GameObject& go = world.engine.createObject(name);
        go.transform().setPosition(position);
        auto& s = go.addComponent<SphereCollider>();
        s.radius = radius;
        s.setTrigger(trigger);
        return go;
    }
    // A dynamic (or kinematic) box body.
    Rigidbody& body(const std::string& name, const Vec3& position, const Vec3& size, bool kinematic = false) {
        GameObject& go = box(name, position, size);
        auto& rb = go.addComponent<Rigidbody>();
        rb.isKinematic = kinematic;
        return rb;
    }
    // A capsule controller of radius 0.5 and height 2 whose feet are at `feet`.
    CharacterController& controller(const std::string& name, const Vec3& feet) {
        GameObject& go = world.engine.createObject(name);
        go.transform().setPosition(feet + Vec3{0, 1, 0});
        return go.addComponent<CharacterController>();
    }
    static float feetOf(const CharacterController& cc) {
        return cc.transform().position().y + cc.center.y - cc.height * 0.5f;
    }

    TestWorld world;
    PhysicsWorld physics{world.engine};
};

}  // namespace pb::test
