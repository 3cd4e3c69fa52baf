#pragma once
// An armour set of the care screen's leftovers: its parts and its price. Nothing uses it yet.
#include <vector>

#include "platform/core/game_object.h"

namespace pb::game {

struct ArmorSet {
    std::vector<Ref<GameObject>> armoreParts;
    int Price = 0;
};

}  // namespace pb::game
