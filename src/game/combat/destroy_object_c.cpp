/*
 * Counts c_time up to duration in Update, then runs act once to choose how the object goes: with
 * an effect, as a falling body, or plainly. Start arms the countdown and DestroyEnemy can rearm
 * it.
 */
#include "game/combat/destroy_object_c.h"

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_loader.h"

namespace pb::game {

static const bool registered =
    registerComponent<DestroyObjectC>("DestroyObjectC", [](TypeBuilder<DestroyObjectC>& t) {
        t.field("duration", &DestroyObjectC::duration)
            .field("DestroyEffect", &DestroyObjectC::DestroyEffect)
            .field("c_time", &DestroyObjectC::c_time)
            .field("destroying", &DestroyObjectC::destroying)
            .op("DestroyEnemy", &DestroyObjectC::DestroyEnemy);
    });

void DestroyObjectC::Start() {
    c_time = 0;
    destroying = true;
}

void DestroyObjectC::DestroyEnemy(bool restart) {
    // Passing false changes nothing; it does not cancel a countdown already running.
    if (!restart) return;
    c_time = 0;
    destroying = true;
}

void DestroyObjectC::Update() {
    if (!destroying) return;
    const Time& time = engine().time();
    c_time += time.deltaTime;
    if (!time.reached(c_time, duration)) return;
    // Cleared before act so that the following frames, while the object awaits destruction, do not
    // run it again.
    destroying = false;
    act();
}

void DestroyObjectC::act() {
    // An effect takes precedence, so a "DeathBody" that has one never starts to fall.
    if (DestroyEffect) {
        if (auto* loader = engine().service<SceneLoader>())
            loader->spawn(DestroyEffect,
                          {transform().position(), std::nullopt, nullptr, gameObject().sceneId()});
        if (auto* box = gameObject().getComponent<BoxCollider>()) box->setEnabled(false);
        engine().destroy(gameObject(), kEffectDelay);
        return;
    }
    auto* body = gameObject().getComponent<Rigidbody>();
    if (gameObject().compareTag("DeathBody") && body) {
        body->isKinematic = false;
        body->useGravity = true;
        engine().destroy(gameObject(), kBodyDelay);
        return;
    }
    // This delay starts after the countdown, so a duration of 3 removes the object about 6 s after
    // it was armed.
    engine().destroy(gameObject(), duration);
}

}  // namespace pb::game
