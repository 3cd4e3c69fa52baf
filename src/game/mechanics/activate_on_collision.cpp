/*
 * Turns a sphere trigger into an on/off switch for a list of objects. Start settles whether the
 * sphere works during the current quest and how far it reaches; after that the enter and exit
 * callbacks react to the player alone, while the stay callback drops other colliders. The sphere
 * found in Start is kept in sphere_ for that purpose.
 */
#include "game/mechanics/activate_on_collision.h"

#include <algorithm>

#include "game/quests/quest_manager.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"
#include "platform/sdk/minimap_marker.h"

namespace pb::game {

static const bool registered =
    registerComponent<ActivateOnCollision>("ActivateOnCollision", [](TypeBuilder<ActivateOnCollision>& t) {
        t.field("Objects", &ActivateOnCollision::Objects)
            .field("activeDistance", &ActivateOnCollision::activeDistance)
            .field("stopCollision", &ActivateOnCollision::stopCollision)
            .field("dontWorkInLevel", &ActivateOnCollision::dontWorkInLevel)
            .field("useInDM", &ActivateOnCollision::useInDM)
            .field("dontWorkInDM", &ActivateOnCollision::dontWorkInDM)
            .field("hasLegendaryAnimal", &ActivateOnCollision::hasLegendaryAnimal);
    });

void ActivateOnCollision::Start() {
    sphere_ = gameObject().getComponent<SphereCollider>();
    SphereCollider* sphere = sphere_.get();
    if (!sphere) return;
    QuestManager* qm = QuestManager::ins;
    if (stopCollision && qm) {
        const int quest = qm->currentQuest;
        // The two kinds of quest use separate rules. With dontWorkInLevel holding 3 and 7, quest 7
        // switches the sphere off in normal play, but as a daily mission it stays on unless
        // useInDM is set and dontWorkInDM is 7.
        if (!qm->isInDailyMission) {
            if (std::find(dontWorkInLevel.begin(), dontWorkInLevel.end(), quest) != dontWorkInLevel.end())
                sphere->setEnabled(false);
        } else if (useInDM && quest == dontWorkInDM) {
            sphere->setEnabled(false);
        }
    }
    if (sphere->enabled()) sphere->radius = activeDistance;
}

void ActivateOnCollision::OnTriggerStay(Collider& other) {
    // The player must be let through here: ignoring that pair would cut off the enter and exit
    // events the zone relies on.
    if (other.gameObject().compareTag("Player")) return;
    auto* physics = engine().service<PhysicsWorld>();
    if (physics && sphere_) physics->ignoreCollision(*sphere_, other);
}

void ActivateOnCollision::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    for (const auto& o : Objects)
        if (o) o->setActive(true);
    QuestManager* qm = QuestManager::ins;
    if (!hasLegendaryAnimal || !qm) return;
    GameObject* warning = qm->legendaryAnimalWarning.get();
    // A warning still on screen is left to its running timer, so a quick re-entry neither logs
    // again nor starts a second TextInfo.
    if (!warning || warning->activeSelf()) return;
    engine().log().event("Legendary Animal");
    warning->setActive(true);
    qm->startSequence(qm->TextInfo(warning, kWarningSeconds));
}

void ActivateOnCollision::OnTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    for (const auto& o : Objects) {
        GameObject* go = o.get();
        // Objects already inactive, such as ones switched off elsewhere while the player was
        // inside, are passed over and their markers stay untouched.
        if (!go || !go->activeSelf()) continue;
        go->setActive(false);
        if (auto* marker = go->getComponentInChildren<MinimapMarker>(true)) marker->setShown(false);
    }
}

}  // namespace pb::game
