#pragma once
// The dog's animation through an animator state machine. This first form owns the walk/run
// toggle (the run button and key R) that movement reads; the animation of moving, jumping,
// attacks and stamina arrives with the combat work.
#include <string>

#include "game/combat/run_toggle.h"
#include "game/combat/status_c.h"
#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb::game {

class PlayerMecanimAnimationC : public Component {
  public:
    Ref<Animator> animator;
    std::string moveHorizontalState = "horizontal";
    std::string moveVerticalState = "vertical";
    std::string jumpState = "jump";
    std::string hurtState = "hurt";

    void Start() override;
    void Update() override;
    // Refused while walking with less than 10 stamina; otherwise flips the shared toggle.
    void RunOrWalk();
    // Plays that animator state at once (combo hits, skills, stun and web reactions).
    void AttackAnimation(const std::string& state);
    void PlayAnim(const std::string& state);

  private:
    Ref<StatusC> Stats;
};

}  // namespace pb::game
