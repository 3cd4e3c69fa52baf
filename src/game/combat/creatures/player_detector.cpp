/*
 * Sizes a trigger sphere to the served animal's detection range, then turns its enter and exit
 * events into PassTransform and ExitCollider calls. Both hooks filter through isPlayer, which also
 * drops other colliders from the sphere's later contacts.
 */
#include "game/combat/creatures/player_detector.h"

#include "game/combat/creatures/my_patrolling_ai_script.h"
#include "game/mechanics/herding_animal.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"

namespace pb::game {

static const bool registered =
    registerComponent<PlayerDetector>("PlayerDetector", [](TypeBuilder<PlayerDetector>& t) {
        t.field("myCollider", &PlayerDetector::myCollider)
            .field("AI", &PlayerDetector::AI)
            .field("Herdable", &PlayerDetector::Herdable);
    });

void PlayerDetector::Start() {
    if (!myCollider)
        if (auto* own = gameObject().getComponent<SphereCollider>()) myCollider = own;
    float range = -1;
    const GameObject* animal = nullptr;
    if (AI) {
        range = AI->DetectRange;
        animal = &AI->gameObject();
    } else if (Herdable) {
        range = Herdable->DetectRange;
        animal = &Herdable->gameObject();
    }
    // With no served animal the sphere keeps its own radius, and the -1 placeholder is never
    // applied.
    if (!animal) return;
    if (myCollider) {
        // The range is read once here, so a later change to DetectRange does not resize the
        // sphere.
        myCollider->radius = range;
        myCollider->refresh();
    }
    engine().log().info("P_Detrector --> " + animal->name());
}

bool PlayerDetector::isPlayer(Collider& other) {
    // The tag is read from the collider's own object, so a player's child collider needs the tag
    // itself.
    if (other.gameObject().compareTag("Player")) return true;
    if (myCollider)
        if (auto* physics = engine().service<PhysicsWorld>()) physics->ignoreCollision(*myCollider, other);
    return false;
}

void PlayerDetector::OnTriggerEnter(Collider& other) {
    if (!isPlayer(other)) return;
    GameObject* player = &other.gameObject();
    // The guard stops a second player collider from announcing a player already detected; exit has
    // no such guard.
    if (AI && !AI->isEnemyDetected) AI->PassTransform(player);
    if (Herdable && !Herdable->isEnemyDetected) Herdable->PassTransform(player);
}

void PlayerDetector::OnTriggerExit(Collider& other) {
    if (!isPlayer(other)) return;
    GameObject* player = &other.gameObject();
    if (AI) AI->ExitCollider(player);
    if (Herdable) Herdable->ExitCollider(player);
}

}  // namespace pb::game
