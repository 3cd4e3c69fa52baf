#include "game/combat/bullet_shot_c.h"

#include "game/combat/bullet_status_c.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_loader.h"

namespace pb::game {

static const bool registered = registerComponent<BulletShotC>("BulletShotC", [](TypeBuilder<BulletShotC>& t) {
    t.field("Speed", &BulletShotC::Speed)
        .field("relativeDirection", &BulletShotC::relativeDirection)
        .field("duration", &BulletShotC::duration)
        .field("hitEffect", &BulletShotC::hitEffect);
});

void BulletShotC::Start() {
    if (auto* status = gameObject().getComponent<BulletStatusC>()) hitEffect = status->hitEffect;
    if (auto* body = gameObject().getComponent<Rigidbody>()) body->isKinematic = true;
    engine().destroy(gameObject(), duration);
}

void BulletShotC::Update() {
    transform().translate(transform().rotation() * relativeDirection * Speed * engine().time().deltaTime);
}

void BulletShotC::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Enemy")) return;
    // Ending here on every enemy would stop a piercing fire ball at its first target and an
    // enemy's projectile at its own kin, which its BulletStatusC lets through.
    if (auto* status = gameObject().getComponent<BulletStatusC>();
        status && (status->penetrate || status->shooterTag != "Player"))
        return;
    if (hitEffect) {
        if (auto* loader = engine().service<SceneLoader>())
            loader->spawn(hitEffect, {other.transform().position(), other.transform().rotation()});
    }
    engine().destroy(gameObject());
}

}  // namespace pb::game
