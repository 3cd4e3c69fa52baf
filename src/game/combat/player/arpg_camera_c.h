#pragma once
// The follow camera: trails `target` from behind at `distance` and `targetHeight`, turns
// `targetBody` to the player's steering, keeps the aiming rotation `aim` for the attack
// controller, zooms with the scroll axis and pulls in in front of a wall tagged "Wall" between
// it and the dog.
//
// Runs in LateUpdate, after every Update, the sequences and animation of the frame, so it frames
// the dog where the motor has just put it. On its first frame it takes `x` and `y` from its own
// yaw and pitch and, without a target, follows the object tagged "Player".
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace pb::game {

class ARPGcameraC : public Component {
  public:
    Ref<GameObject> target;
    Ref<GameObject> targetBody;
    float targetHeight = 1.2f;
    float distance = 4;
    float minDistance = 1;
    float maxDistance = 6;
    float xSpeed = 20;
    float ySpeed = 120;
    float yMinLimit = -10;
    float yMaxLimit = 70;
    float zoomRate = 80;
    float rotationDampening = 3;
    float TurnSpeed = 30;
    float heightDamping = 3;
    float x = 20;
    float y = 0;
    float lookAngle = 0;
    Quat aim;
    float aimAngle = 8;
    bool lockOn = false;

    static float ClampAngle(float angle, float min, float max);

    void Start() override;
    void LateUpdate() override;

  private:
    bool pulledIn_ = false;  // the wall check holds the camera in; put on the timeline when it changes
};

}  // namespace pb::game
