#pragma once
// An animal the dog drives with its howl. This first form holds the target point the quest
// manager hands to herded animals; the herding itself arrives with the navigation work.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb::game {

class HerdingAnimal : public Component {
  public:
    Ref<GameObject> TargetPoint;
    bool MoveToTarget = false;
};

}  // namespace pb::game
