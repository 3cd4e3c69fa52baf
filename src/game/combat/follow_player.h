#pragma once
// A non-fighting follower (the young, pets). This first form holds the master and the freeze
// flag that the quest manager sets; walking after the master arrives with the navigation work.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb::game {

class FollowPlayer : public Component {
  public:
    Ref<GameObject> master;
    bool isMate = false;
    bool freeze = false;
};

}  // namespace pb::game
