#pragma once
// On the player: stops the dog's motor in front of obstacles. Rays from the detection points
// (the object's children) along their forward axes look obstructionDistance ahead for a collider
// tagged with one of obstacleTags.
//
// Contract: every Update while the motor exists, the "Vertical" input is not 0 and no immobile
// attack runs, the motor's canControl becomes false while pushing forward into an obstacle and
// true otherwise; with the input at 0 the motor is left alone. detectionPoints is refilled in
// every OnEnable; Controller and Attacker default to the nearest ones up the hierarchy in Start.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb::game {

class CharacterMotorC;
class AttackTriggerC;

class ObstructionDetector : public Component {
  public:
    float obstructionDistance = 1;
    std::vector<std::string> obstacleTags;
    std::vector<Ref<GameObject>> detectionPoints;
    Ref<CharacterMotorC> Controller;
    Ref<AttackTriggerC> Attacker;

    void OnEnable() override;
    void Start() override;
    void Update() override;

  private:
    bool obstructed(float vertical) const;
};

}  // namespace pb::game
