#pragma once
// Combat statistics of a fighting creature: level, experience, health, mana, attack and defence.
// This first form holds the values that the quest manager saves and restores; damage, healing,
// death and the abnormal states arrive with the combat work.
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb::game {

class StatusC : public Component {
  public:
    std::string characterName;
    int characterId = 0;
    int level = 1;
    int atk = 0;
    int def = 0;
    int matk = 0;
    int mdef = 0;
    int exp = 0;
    int maxExp = 100;
    int maxHealth = 0;
    int health = 0;
    int maxMana = 100;
    float mana = 100;
    bool dead = false;
    bool immortal = false;
    Ref<GameObject> mainModel;
    int addAtk = 0;
    int addDef = 0;
    int addMatk = 0;
    int addMdef = 0;
    bool useMecanim = false;
    std::string spawnPointName;
};

}  // namespace pb::game
