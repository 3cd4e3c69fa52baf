#pragma once
// A game scene for herding tests: the quest world with physics (for the detector's trigger) and
// a nav mesh built from NavMeshSourceBox ground, a player in play with a character controller,
// and herding animals with their child detector.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/quests/quest_world.h"
#include "game/combat/player/attack_trigger_c.h"
#include "game/combat/creatures/player_detector.h"
#include "game/mechanics/herding_animal.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_source_box.h"
#include "platform/navigation/navigation_world.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"

namespace pb::game::test {

inline NavigationOptions coarseNav() {
    NavigationOptions o;
    o.settings.cellSize = 0.5f;
    return o;
}

class HerdWorld : public QuestWorld {
  public:
    explicit HerdWorld(uint64_t seed = 7) : QuestWorld(seed) {}

    // Walkable ground: a box whose top is at `top`, centred on `at` horizontally.
    GameObject& ground(Vec3 at, Vec3 size, float top = 0, int area = kNavAreaWalkable) {
        GameObject& go = engine.createObject("Ground");
        go.transform().setPosition({at.x, top - size.y / 2, at.z});
        auto& box = go.addComponent<NavMeshSourceBox>();
        box.size = size;
        box.area = area;
        return go;
    }
    // Flat ground 100 x 100 around the origin.
    void field() { ground({0, 0, 0}, {100, 1, 100}); }
    void bake() { ASSERT_TRUE(nav.buildFromScene()); }

    // Plays quest `index` (of `index` + 1 quests) of `kind`, with the player in play.
    QuestManager& play(int index, LevelType kind, int targets = 2) {
        prefs.setInt("Tutorial", 1);
        prefs.setInt("CurrentLevel", index + 1);
        start(index + 1, [&](QuestManager& q) {
            q.Quest[static_cast<size_t>(index)].QuestType = kind;
            q.Quest[static_cast<size_t>(index)].Targets = targets;
        });
        qm->StartGame();
        player->addComponent<CharacterController>().center = {0, 1, 0};
        attack = player->getComponent<AttackTriggerC>();
        return *qm;
    }

    // An animal on the mesh at `at` with an agent and a detector of `DetectRange`; `tweak` sets
    // its designer fields before it starts.
    HerdingAnimal& animal(Vec3 at, const std::function<void(HerdingAnimal&)>& tweak = {}) {
        GameObject& go = engine.createObject("Sheep");
        go.transform().setPosition(at);
        go.addComponent<NavMeshAgent>();
        auto& herd = go.addComponent<HerdingAnimal>();
        herd.walkSpeed = 2;
        herd.runSpeed = 6;
        herd.DetectRange = 10;
        GameObject& detector = engine.createObject("Detector", &go.transform());
        detector.addComponent<SphereCollider>().isTrigger = true;
        detector.addComponent<PlayerDetector>().Herdable = &herd;
        if (tweak) tweak(herd);
        return herd;
    }
    GameObject& point(const std::string& name, Vec3 at) {
        GameObject& go = engine.createObject(name);
        go.transform().setPosition(at);
        return go;
    }
    void movePlayer(Vec3 at) { player->transform().setPosition(at); }
    int logged(const std::string& line) {
        int n = 0;
        for (auto& e : engine.log().entries()) n += e.text == line;
        return n;
    }

    PhysicsWorld physics{engine};
    NavigationWorld nav{engine, coarseNav()};
    AttackTriggerC* attack = nullptr;
};

}  // namespace pb::game::test
