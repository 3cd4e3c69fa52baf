/*
 * Replaces the shooter's pet in one pass through Start. The shooter's AttackTriggerC holds the
 * link to the pet in `pet`: it is read to find the old pet and then overwritten with the new one,
 * so a shooter without that component gets no pet.
 */
#include "game/quests/spawn_pet_c.h"

#include "game/combat/creatures/ai_friend_c.h"
#include "game/combat/player/attack_trigger_c.h"
#include "game/combat/bullet_status_c.h"
#include "game/combat/status_c.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_loader.h"

namespace pb::game {

void SpawnPetC::Start() {
    auto* bullet = gameObject().getComponent<BulletStatusC>();
    GameObject* shooter = bullet ? bullet->shooter.get() : nullptr;
    auto* attack = shooter ? shooter->getComponent<AttackTriggerC>() : nullptr;
    SceneLoader* loader = engine().service<SceneLoader>();
    if (attack)
        if (Ref<GameObject> old = attack->pet)
            if (auto* stats = old->getComponent<StatusC>()) stats->Death();  // may destroy it at once
    if (attack && loader && petPrefab) {
        // With additionY at 0.3, a projectile at height 1 puts the pet at 1.3. The shooter is not
        // null here, because `attack` was found on it.
        const Vec3 at = transform().position() + Vec3{0, additionY, 0};
        if (GameObject* pet = loader->spawn(petPrefab, {at, shooter->transform().rotation()})) {
            if (auto* ai = pet->getComponent<AIfriendC>()) ai->master = shooter;
            attack->pet = pet;
        }
    }
    engine().destroy(gameObject());
}

static const bool registered = registerComponent<SpawnPetC>("SpawnPetC", [](TypeBuilder<SpawnPetC>& t) {
    t.field("petPrefab", &SpawnPetC::petPrefab).field("additionY", &SpawnPetC::additionY);
});

}  // namespace pb::game
