/*
 * Makes sure a game scene has one placed dog and records where it stands. Start takes one of two
 * paths: it creates the dog and ties the camera to it, or moves the dog it found. Both paths end
 * their placement with savePosition, so the stored coordinates are those after the move.
 */
#include "game/quests/spawn_player_c.h"

#include "game/combat/player/arpg_camera_c.h"
#include "game/combat/player/attack_trigger_c.h"
#include "game/combat/status_c.h"
#include "platform/core/engine.h"
#include "platform/core/shared_statics.h"
#include "platform/input/input.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/pref_store.h"

namespace pb::game {

static const bool statics = registerStaticReset([] { SpawnPlayerC::onLoadGame = false; });

// The three coordinates are committed as one transaction, so they belong to the same moment.
void SpawnPlayerC::savePosition(const GameObject& dog) {
    PrefStore* prefs = engine().service<PrefStore>();
    if (!prefs) return;
    const Vec3 p = dog.transform().position();
    auto group = prefs->transaction();
    prefs->setFloat("PlayerX", p.x);
    prefs->setFloat("PlayerY", p.y);
    prefs->setFloat("PlayerZ", p.z);
    group.commit();
}

void SpawnPlayerC::Start() {
    GameObject* dog = engine().findWithTag("Player");
    if (!dog) {
        SceneLoader* loader = engine().service<SceneLoader>();
        if (!player || !loader) return;
        dog = loader->instantiate(player, transform().position(), transform().rotation());
        if (!dog) return;
        if (GameObject* cam = engine().findWithTag("MainCamera")) {
            mainCam = cam;
            if (auto* follow = cam->getComponent<ARPGcameraC>()) follow->target = dog;
        }
        savePosition(*dog);
        if (Input* input = engine().service<Input>()) {
            input->setCursorLock(true);
            input->setCursorVisible(false);
        }
        return;
    }
    // The root is moved, not just the tagged object, so everything under it comes along. An empty
    // or unknown spawn point name leaves the dog where it is.
    if (auto* stats = dog->getComponent<StatusC>(); stats && !stats->spawnPointName.empty())
        if (GameObject* point = engine().find(stats->spawnPointName); point && !onLoadGame)
            dog->transform().root()->setPositionAndRotation(point->transform().position(),
                                                            point->transform().rotation());
    savePosition(*dog);
    onLoadGame = false;
    auto* attack = dog->getComponent<AttackTriggerC>();
    // A dog without its own camera stops here; going on would destroy all the tagged cameras in
    // the scene.
    if (!attack || !attack->Maincam) return;
    for (GameObject* cam : engine().findGameObjectsWithTag("MainCamera"))
        if (cam != attack->Maincam.get()) engine().destroy(*cam);
}

static const bool registered =
    registerComponent<SpawnPlayerC>("SpawnPlayerC", [](TypeBuilder<SpawnPlayerC>& t) {
        t.field("player", &SpawnPlayerC::player).field("mainCam", &SpawnPlayerC::mainCam);
    });

}  // namespace pb::game
