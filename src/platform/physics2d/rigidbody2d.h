#pragma once
// A body of the 2D world. A dynamic body falls by gravity times gravityScale and is pushed by
// contacts with other solid colliders; the world writes its pose back to the transform (x, y
// and the turn about z) after each step. A kinematic body follows its transform and pushes
// dynamic ones without being pushed. freezeRotation keeps a dynamic body from turning.
// The colliders of its own object shape it. Fields written at run time take effect at the next
// physics step.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pb {

class Physics2DWorld;

class Rigidbody2D : public Component {
  public:
    bool isKinematic = false;
    float gravityScale = 1;
    bool freezeRotation = false;
    float mass = 1;

    ~Rigidbody2D() override;

    // x and y count.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Physics2DWorld;
    Physics2DWorld* world_ = nullptr;
    void* body_ = nullptr;  // the world's record of this body, opaque here
    Vec3 velocity_{};       // kept while the body is out of the world
};

}  // namespace pb
