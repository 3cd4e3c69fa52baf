#pragma once
// A test projectile for trying out scenes: flies 0.1 units a frame along its own forward axis,
// removes itself after 10 seconds, and on touching an object named "Cube" removes both.
#include "platform/core/component.h"

namespace pb::game {

class Bullet : public Component {
  public:
    static constexpr float kLifetime = 10;
    static constexpr float kStepPerFrame = 0.1f;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

  private:
    void touched(GameObject& other);
};

}  // namespace pb::game
