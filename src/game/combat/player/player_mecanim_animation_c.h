#pragma once
// The dog's animation through an animator state machine: the movement floats from the input axes
// while grounded, the jump state, the hurt bool, attack and reaction states on request, and the
// walk/run toggle (the run button and key R) with its stamina, held in the dog's StatusC.mana.
//
// Contract: Start finds the dog (own object), the model (the attack controller's mainModel, else
// the own object), its animator and StatusC, and the dog's character controller. Each frame
// first mirrors the attack controller's isCasting and flinch; while either is set, or a global
// freeze flag is, nothing else of the frame step runs (stamina neither drains nor refills).
// Running forward drains 3 stamina a second and switches itself off below 5; otherwise stamina
// refills by 6 a second while below maxMana (it may overshoot by one frame's gain).
#include <string>

#include "game/combat/player/run_toggle.h"
#include "game/combat/status_c.h"
#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/physics/character_controller.h"

namespace pb::game {

class PlayerMecanimAnimationC : public Component {
  public:
    static constexpr float kRunCostPerSecond = 3;
    static constexpr float kRegenPerSecond = 6;
    static constexpr float kRunStopBelow = 5;
    static constexpr float kRunStartAtLeast = 10;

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
    // Sets the animator integer "weaponType" and plays the idle state of that weapon.
    void SetWeaponType(int type, const std::string& idleState);

    bool attackingNow() const { return attacking; }
    bool flinchingNow() const { return flinch; }

  private:
    void setRunning(bool on);

    Ref<GameObject> player;
    Ref<GameObject> mainModel;
    Ref<CharacterController> controller;
    Ref<StatusC> Stats;
    bool attacking = false;
    bool flinch = false;
};

}  // namespace pb::game
