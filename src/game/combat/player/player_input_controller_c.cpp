/*
 * Feeds the motor from the input once per frame and runs the double jump beside it. Update first
 * handles landing, then the lift, and only then passes direction, jump button and speed limits to
 * the motor. DoubleJump is a timed sequence that talks to Update through airJump, which asks for
 * the lift, and airMove, which blocks a second one until the ground is touched.
 */
#include "game/combat/player/player_input_controller_c.h"

#include <algorithm>

#include "game/combat/player/character_motor_c.h"
#include "game/combat/player/run_toggle.h"
#include "game/combat/status_c.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/input/input.h"

namespace pb::game {

void PlayerInputControllerC::Start() {
    motor = gameObject().getComponent<CharacterMotorC>();
    controller = gameObject().getComponent<CharacterController>();
    if (!mainModel)
        if (auto* status = gameObject().getComponent<StatusC>()) mainModel = status->mainModel;
}

void PlayerInputControllerC::Update() {
    const Time& time = engine().time();
    if (time.timeScale == 0) return;
    const Input* input = engine().service<Input>();
    CharacterMotorC* m = motor.get();
    CharacterController* cc = controller.get();

    // One double jump per airborne period: touching down gives it back.
    if (airMove && cc && hasFlag(cc->collisionFlags(), CollisionFlags::Below)) {
        // Landing before the sequence has finished waiting also gives gravity back at once.
        airMove = false;
        if (m) m->freezeGravity = false;
    }

    const float v = input ? input->getAxis("Vertical") : 0.f;
    if (airJump) {
        // Moves the controller directly at 8 units per second upwards and 4 times v along the
        // dog's forward axis, so 0.25 s lifts it about 2 units. The return leaves the motor with
        // the input of the last ordinary frame.
        if (cc) cc->Move(transform().rotation() * Vec3(0, 2, v) * 4.f * time.deltaTime);
        return;
    }
    if (!m) return;

    if (input && input->getButtonDown("Jump") && !m->IsGrounded() && doubleJump) startSequence(DoubleJump());

    // Squaring the stick's reach gives fine control near the centre.
    Vec3 direction(0, 0, v);
    if (direction != Vec3::zero()) {
        // The guard above avoids dividing by a zero length. An axis of -0.5 has length 0.5 and
        // becomes -1, then -0.25; reach is capped so the result never exceeds length 1.
        float length = direction.length();
        direction = direction / length;
        float reach = std::min(1.f, length);
        direction = direction * (reach * reach);
    }
    m->inputMoveDirection = transform().rotation() * direction;
    // Passes the button's held state, not just the press, since the motor also sustains jumps.
    m->inputJump = input && input->getButton("Jump");

    if (!RunToggle::isRunning) {
        m->movement.maxForwardSpeed = walkSpeed;
    } else {
        m->movement.maxBackwardsSpeed = walkBackSpeed;
        // Half a stick is the threshold: with the default speeds, v = 0.4 is limited to 6 and v =
        // 0.5 to 12.
        m->movement.maxForwardSpeed = v <= -0.5f || v >= 0.5f ? sprintSpeed : walkSpeed;
    }
}

Sequence PlayerInputControllerC::DoubleJump() {
    if (airMove) co_return;
    airJump = true;
    airMove = true;
    if (CharacterMotorC* m = motor.get()) m->freezeGravity = true;
    co_await wait(0.25);
    // The motor is fetched again because it may have gone during the wait.
    if (CharacterMotorC* m = motor.get()) m->freezeGravity = false;
    airJump = false;
}

static const bool registered = registerComponent<PlayerInputControllerC>(
    "PlayerInputControllerC", [](TypeBuilder<PlayerInputControllerC>& t) {
        t.field("walkSpeed", &PlayerInputControllerC::walkSpeed)
            .field("walkBackSpeed", &PlayerInputControllerC::walkBackSpeed)
            .field("sprintSpeed", &PlayerInputControllerC::sprintSpeed)
            .field("doubleJump", &PlayerInputControllerC::doubleJump)
            .field("airJump", &PlayerInputControllerC::airJump)
            .field("airMove", &PlayerInputControllerC::airMove)
            .field("mainModel", &PlayerInputControllerC::mainModel)
            .op("DoubleJump", &PlayerInputControllerC::DoubleJump);
    });

}  // namespace pb::game
