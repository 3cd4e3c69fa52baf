#include "game/combat/status_c.h"

#include "platform/core/type_builder.h"

namespace pb::game {

static const bool registered = registerComponent<StatusC>("StatusC", [](TypeBuilder<StatusC>& t) {
    t.field("characterName", &StatusC::characterName)
        .field("characterId", &StatusC::characterId)
        .field("level", &StatusC::level)
        .field("atk", &StatusC::atk)
        .field("def", &StatusC::def)
        .field("matk", &StatusC::matk)
        .field("mdef", &StatusC::mdef)
        .field("exp", &StatusC::exp)
        .field("maxExp", &StatusC::maxExp)
        .field("maxHealth", &StatusC::maxHealth)
        .field("health", &StatusC::health)
        .field("maxMana", &StatusC::maxMana)
        .field("mana", &StatusC::mana)
        .field("dead", &StatusC::dead)
        .field("immortal", &StatusC::immortal)
        .field("mainModel", &StatusC::mainModel)
        .field("addAtk", &StatusC::addAtk)
        .field("addDef", &StatusC::addDef)
        .field("addMatk", &StatusC::addMatk)
        .field("addMdef", &StatusC::addMdef)
        .field("useMecanim", &StatusC::useMecanim)
        .field("spawnPointName", &StatusC::spawnPointName);
});

}  // namespace pb::game
