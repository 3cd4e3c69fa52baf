/*
 * Registers the 2D body component and ties its lifetime to the 2D world: enabling adds it,
 * disabling or destruction takes it out. A non-null `body_` stands for being in the world, and
 * `world_` is read only behind that test.
 */
#include "platform/physics2d/rigidbody2d.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/physics2d/physics2d_world.h"
#include "platform/physics2d/physics2d_world_impl.h"

namespace pb {

static const bool registered = registerComponent<Rigidbody2D>("Rigidbody2D", [](TypeBuilder<Rigidbody2D>& t) {
    t.field("isKinematic", &Rigidbody2D::isKinematic)
        .field("gravityScale", &Rigidbody2D::gravityScale)
        .field("freezeRotation", &Rigidbody2D::freezeRotation)
        .field("mass", &Rigidbody2D::mass);
});

Rigidbody2D::~Rigidbody2D() {
    if (body_) world_->impl().removeBody(*this);
}

void Rigidbody2D::OnEnable() {
    if (auto* world = engine().service<Physics2DWorld>()) world->impl().addBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (body_) world_->impl().removeBody(*this);
}

Vec3 Rigidbody2D::velocity() const {
    if (!body_) return velocity_;
    const b2Vec2 v = static_cast<const Body2DRecord*>(body_)->body->GetLinearVelocity();
    return {v.x, v.y, 0};
}

void Rigidbody2D::setVelocity(const Vec3& v) {
    // Kept even while a Box2D body exists, so the last velocity set here can be read once `body_`
    // is null.
    velocity_ = {v.x, v.y, 0};
    if (!body_) return;
    b2Body* b = static_cast<Body2DRecord*>(body_)->body;
    b->SetLinearVelocity(b2Vec2(v.x, v.y));
    // Box2D wakes a sleeping body by itself only for a non-zero velocity; this covers zero too.
    b->SetAwake(true);
}

}  // namespace pb
