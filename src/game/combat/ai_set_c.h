#pragma once
// Behaviour of the world's fighting or fleeing animals. This first form holds the follow target
// that taking the player out of play clears; chasing and attacking arrive with the combat work.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/ui/canvas.h"

namespace pb::game {

class AIsetC : public Component {
  public:
    bool Agressive = true;
    Ref<GameObject> followTarget;
    bool useMecanim = false;
    Ref<Canvas> HealthCanvas;

    // Hurt reaction; called directly and through the message "Flinch" by attack objects.
    void Flinch(Vec3 dir);
};

}  // namespace pb::game
