/*
 * Trigger and collision contacts both lead to one shared name check, so the projectile reacts the
 * same way to either kind of collider.
 */
#include "game/combat/bullet.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"

namespace pb::game {

static const bool registered = registerComponent<Bullet>("Bullet", [](TypeBuilder<Bullet>&) {});

void Bullet::Start() {
    engine().destroy(gameObject(), kLifetime);
}

void Bullet::Update() {
    Transform& t = transform();
    // The step ignores frame time, so speed follows the frame rate: 60 frames a second give 6
    // units a second.
    t.setPosition(t.position() + t.forward() * kStepPerFrame);
}

void Bullet::OnTriggerEnter(Collider& other) {
    touched(other.gameObject());
}

void Bullet::OnCollisionEnter(const Collision& collision) {
    if (collision.collider) touched(collision.collider->gameObject());
}

void Bullet::touched(GameObject& other) {
    if (other.name() != "Cube") return;
    engine().destroy(other);
    engine().destroy(gameObject());
}

}  // namespace pb::game
