/*
 * Attaches an attack object to its shooter on the first frame and limits its life. Start reads the
 * BulletStatusC beside it, so that component must hold its shooter by then. The object goes at the
 * timed destroy or at an earlier wall contact, whichever comes first.
 */
#include "game/combat/bullet_set_parent_c.h"

#include "game/combat/bullet_status_c.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_loader.h"

namespace pb::game {

static const bool registered =
    registerComponent<BulletSetParentC>("BulletSetParentC", [](TypeBuilder<BulletSetParentC>& t) {
        t.field("duration", &BulletSetParentC::duration)
            .field("penetrate", &BulletSetParentC::penetrate)
            .field("hitEffect", &BulletSetParentC::hitEffect)
            .field("setRotation", &BulletSetParentC::setRotation)
            .field("rotationSetTo", &BulletSetParentC::rotationSetTo);
    });

void BulletSetParentC::Start() {
    auto* status = gameObject().getComponent<BulletStatusC>();
    // The status component's effect replaces the one set in content, even when it is empty.
    if (status) hitEffect = status->hitEffect;
    if (setRotation) transform().setEulerAngles(rotationSetTo);
    if (status && status->shooter) {
        Transform& owner = status->shooter->transform();
        transform().setParent(&owner);
        // Only z changes here: an object at (3, 1, 5) whose shooter stands at z 2 ends at (3, 1,
        // 2).
        const Vec3 p = transform().position();
        transform().setPosition({p.x, p.y, owner.position().z});
    }
    engine().destroy(gameObject(), duration);
}

void BulletSetParentC::OnTriggerEnter(Collider& other) {
    if (penetrate || !other.gameObject().compareTag("Wall")) return;
    if (hitEffect) {
        if (auto* loader = engine().service<SceneLoader>())
            loader->spawn(hitEffect, {transform().position(), transform().rotation()});
    }
    engine().destroy(gameObject());
}

}  // namespace pb::game
