#pragma once
// A flat floor with the dog on it: character controller, motor and input controller, driven by
// scripted touch controls, with a probe that records the motor's messages.
#include <cmath>
#include <string>
#include <vector>

#include "game/combat/player/character_motor_c.h"
#include "game/combat/player/player_input_controller_c.h"
#include "game/combat/player/run_toggle.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "test_world.h"

namespace pb::test {

// Receives the motor's messages by name, as any other component of the dog would.
class MotorMessageProbe : public Component {
  public:
    struct Entry {
        std::string message;
        double time;
    };
    std::vector<Entry> entries;

    void OnJump() { add("OnJump"); }
    void OnFall() { add("OnFall"); }
    void OnLand() { add("OnLand"); }
    void PlayLandingAnim() { add("PlayLandingAnim"); }
    void OnExternalVelocity() { add("OnExternalVelocity"); }

    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (auto& e : entries) out.push_back(e.message);
        return out;
    }
    int count(const std::string& message) const {
        int n = 0;
        for (auto& e : entries) n += e.message == message;
        return n;
    }
    // Time of the first `message`, or -1.
    double first(const std::string& message) const {
        for (auto& e : entries)
            if (e.message == message) return e.time;
        return -1;
    }

  private:
    void add(const char* message) { entries.push_back({message, engine().time().fixedTime}); }
};

struct MovementWorld : TestWorld {
    ScriptedInputSource source;
    Input input{engine, &source};
    PhysicsWorld physics{engine};
    GameObject& floor;
    GameObject& dog;
    CharacterController& controller;
    game::CharacterMotorC& motor;
    game::PlayerInputControllerC& player;
    MotorMessageProbe& probe;

    // The dog's feet at `start`; the floor's top at height 0.
    explicit MovementWorld(Vec3 start = {0, 0, 0})
        : floor(box("Floor", {0, -0.5f, 0}, {200, 1, 200})),
          dog(engine.createObject("Dog")),
          controller(dog.addComponent<CharacterController>()),
          motor(dog.addComponent<game::CharacterMotorC>()),
          player(dog.addComponent<game::PlayerInputControllerC>()),
          probe(dog.addComponent<MotorMessageProbe>()) {
        dog.setTag("Player");
        dog.transform().setPosition(start);
        controller.center = {0, 1, 0};
    }

    GameObject& box(const std::string& name, Vec3 position, Vec3 size, Quat rotation = {}) {
        GameObject& go = engine.createObject(name);
        go.transform().setPositionAndRotation(position, rotation);
        go.addComponent<BoxCollider>().size = size;
        return go;
    }

    void stick(float vertical) { source.setAxis("Vertical", vertical); }
    // Runs until the dog stands on the ground, then a few frames more.
    void settle() {
        runUntil([&] { return motor.IsGrounded() && controller.isGrounded(); });
        frames(10);
    }
    Vec3 position() const { return dog.transform().position(); }
    float height() const { return position().y; }
    float horizontalSpeed() const {
        Vec3 v = motor.movement.velocity;
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
    // Runs until `done` holds or `limit` seconds have passed; false on the limit.
    template <class F>
    bool runUntil(F done, float limit = 5) {
        double end = engine.time().time + limit;
        while (!done()) {
            if (engine.time().time > end) return false;
            frames();
        }
        return true;
    }
};

}  // namespace pb::test
