#pragma once
// A body moved by the physics simulation. Dynamic bodies are driven by gravity, forces and
// contacts, and the world writes their pose back to the transform after each step; kinematic
// bodies follow their transform (or MovePosition / MoveRotation) and push dynamic ones.
// The solid colliders on the body's own object shape it (a MeshCollider never does); triggers on
// it and colliders on its children follow the transform. Its centre of mass is the object's
// origin. Designer fields written at run time (mass, isKinematic, useGravity, ...) take effect at
// the next physics step.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pb {

class PhysicsWorld;

enum class ForceMode : uint8_t { Force, Acceleration, Impulse, VelocityChange };

// Bit values as the usual engine stores them in content.
enum RigidbodyConstraints : int {
    kConstraintsNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = 14,
    kFreezeRotation = 112,
    kFreezeAll = 126,
};

class Rigidbody : public Component {
  public:
    float mass = 1.f;
    float drag = 0.f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    int constraints = kConstraintsNone;

    ~Rigidbody() override;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(const Vec3& w);
    // Applied in the next physics step; ignored by kinematic bodies.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // The pose the body reaches in the next physics step. A kinematic body gets there with the
    // matching velocity (it pushes what is in the way); a dynamic one is placed there.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);
    bool isSleeping() const;
    void wakeUp();

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    void* body_ = nullptr;  // the world's record of this body, opaque here
    Vec3 velocity_{};       // kept while the body is out of the world
    Vec3 angularVelocity_{};
};

}  // namespace pb
