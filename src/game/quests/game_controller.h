#pragma once
// Gathers references to the player's components when the scene starts, for components that
// look them up here. Start finds the object tagged "Player" and the one tagged "Master", then
// the player's GamePlay (on it or a child), animation controller and attack controller; missing
// ones stay empty.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb::game {

class GamePlay;
class PlayerMecanimAnimationC;
class AttackTriggerC;
class ShowEnemyHealthC;

class GameController : public Component {
  public:
    Ref<GameObject> Player;
    Ref<GameObject> Master;  // its transform is the followers' master point
    Ref<GamePlay> gamePlay;
    Ref<ShowEnemyHealthC> EnemyHealth;
    Ref<PlayerMecanimAnimationC> PlayerAnimation;
    Ref<AttackTriggerC> AttackTrigger;

    void Start() override;
};

}  // namespace pb::game
