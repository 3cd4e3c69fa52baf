#pragma once
// Turns the touch controls into the dog's movement wishes: the wanted move direction and the
// jump button for the CharacterMotorC on the same object, the speed limits of the walk/run
// toggle, and the double jump in the air.
//
// Runs in Update, so the motor's fixed steps of the next frame see this frame's input. The
// motor and the controller are looked up on the first frame; without a motor only the double
// jump's lift can run, without a controller nothing moves.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/sequence.h"
#include "platform/physics/character_controller.h"

namespace pb::game {

class CharacterMotorC;

class PlayerInputControllerC : public Component {
  public:
    float walkSpeed = 6;
    float walkBackSpeed = 6;
    float sprintSpeed = 12;
    bool doubleJump = false;
    bool airJump = false;  // the double jump's lift is under way
    bool airMove = false;  // the double jump of this airborne period is used
    Ref<GameObject> mainModel;
    Ref<CharacterMotorC> motor;
    Ref<CharacterController> controller;

    // The second jump: 0.25 s of lift with gravity held off; ends at once when this airborne
    // period already had one.
    Sequence DoubleJump();

    void Start() override;
    void Update() override;
};

}  // namespace pb::game
