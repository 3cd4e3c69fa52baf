#pragma once
// Behaviour of the clan members and the pet that fight beside the dog. This first form holds the
// freeze flag and master the quest manager sets; following and fighting arrive with the combat work.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace pb::game {

class AIfriendC : public Component {
  public:
    Ref<GameObject> master;
    Ref<GameObject> followTarget;
    bool freeze = false;
    bool useMecanim = false;

    // Hurt reaction; reached through the message "Flinch" from attack objects.
    void Flinch(Vec3 dir);
};

}  // namespace pb::game
