/*
 * Checks who entered the trigger, then hands over to Teleport, which notes the arrival point on
 * the player, dismisses the mounts and requests the new scene.
 */
#include "game/combat/teleporter_c.h"

#include "game/combat/global_condition_c.h"
#include "game/combat/status_c.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"

namespace pb::game {

static const bool registered = registerComponent<TeleporterC>("TeleporterC", [](TypeBuilder<TeleporterC>& t) {
    t.field("teleportToMap", &TeleporterC::teleportToMap)
        .field("spawnPointName", &TeleporterC::spawnPointName)
        .field("allowMountEnter", &TeleporterC::allowMountEnter);
});

void TeleporterC::OnTriggerEnter(Collider& other) {
    GameObject& player = other.gameObject();
    if (!player.compareTag("Player")) return;
    if (GlobalConditionC::freezePlayer && !allowMountEnter) return;
    Teleport(player);
}

// Checks neither the tag nor the freeze, so a direct call moves any object passed in. Without a
// StatusC the scene still changes, but no arrival point is noted.
void TeleporterC::Teleport(GameObject& player) {
    if (auto* stat = player.getComponent<StatusC>()) stat->spawnPointName = spawnPointName;
    for (GameObject* mount : engine().findGameObjectsWithTag("Mount")) sendMessage(*mount, "DestroySelf");
    if (SceneControl* scenes = engine().scenes()) scenes->loadScene(teleportToMap);
}

}  // namespace pb::game
