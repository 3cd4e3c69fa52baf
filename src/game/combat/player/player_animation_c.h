#pragma once
// The dog's animation through legacy clips played by name on its model: idle, the four movement
// directions chosen from the input axes while grounded, the hurt clip for the attack controller,
// the double jump, and the display's run and walk buttons that set the running playback speed
// and the shared walk/run toggle.
//
// Contract: on Start it takes the attack controller's mainModel (else the own object) and tells
// the attack controller to use legacy clips. Every frame (not at time scale 0) a global freeze
// cross-fades to idle; otherwise, only while grounded, it cross-fades over 0.2 s to right, left,
// run, back or idle, checked in that order.
#include <string>

#include "game/combat/player/run_toggle.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb::game {

class GamePlay;

class PlayerAnimationC : public Component {
  public:
    static constexpr float kFade = 0.2f;
    static constexpr float kRunSpeed = 2.5f;
    static constexpr float kWalkSpeed = 1.5f;

    float runMaxAnimationSpeed = 1;
    float backMaxAnimationSpeed = 1;
    float sprintAnimationSpeed = 1.5f;
    Ref<GameObject> player;
    Ref<GameObject> mainModel;
    Ref<GamePlay> gamePlay;
    std::string idle;
    std::string run;
    std::string right;
    std::string left;
    std::string back;
    std::string jump;
    std::string jumpUp;
    std::string hurt;
    std::string doubleJump;
    Ref<GameObject> runBtn;
    Ref<GameObject> walkBtn;

    void Start() override;
    void Update() override;
    void runBtnPressed();
    void walkBtnPressed();
    void DoubleJumpAnimation();

  private:
    void applySpeeds();
};

}  // namespace pb::game
