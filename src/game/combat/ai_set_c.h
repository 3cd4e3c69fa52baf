#pragma once
// Behaviour of the world's fighting or fleeing animals. This first form holds the follow target
// that taking the player out of play clears; chasing and attacking arrive with the combat work.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace pb::game {

class AIsetC : public Component {
  public:
    bool Agressive = true;
    Ref<GameObject> followTarget;
    bool useMecanim = false;
    Ref<Canvas> HealthCanvas;
};

}  // namespace pb::game
