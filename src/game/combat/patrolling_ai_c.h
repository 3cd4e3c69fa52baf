#pragma once
// The idle and wander companion of an enemy animal's AIsetC, which also runs the flee of a
// peaceful animal. It carries the selection marker and effect that the targeted super attack
// shows on enemies.
#include <string>

#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb::game {

class AIsetC;

class PatrollingAiC : public Component {
  public:
    float walkSpeed = 1.5f;
    float runSpeed = 2.5f;
    float speed = 4;
    Ref<AIsetC> ai;
    int state = 0;  // 0 standing, 1 moving
    std::string movingAnimation;
    std::string walkAnimation;
    std::string idleAnimation;
    Ref<GameObject> mainModel;
    float idleDuration = 2;
    float moveDuration = 3;
    float Duration = 0;
    float d2 = 0;
    bool useMecanim = false;
    Ref<Animator> animator;
    bool Run = false;
    float wait = 0;
    Ref<GameObject> Target;             // selection marker, hidden on start
    Ref<GameObject> SelectedParticles;  // selection effect
    Ref<GameObject> Player;
    int i = 0;
};

}  // namespace pb::game
