#pragma once
// The idle and wander companion of an enemy animal's AIsetC, which also runs the flee of a
// peaceful animal. It carries the selection marker and effect that the targeted super attack
// shows on enemies.
//
// Contract:
// - Start keeps the designer's idle and move durations (Duration, d2), takes the clips, the
//   model and the animator from the AIsetC (own one when `ai` is empty), hides Target and finds
//   the object tagged "Player".
// - Update: the first frame Run is found set makes a flee turn; the global freeze makes the
//   animal stand; otherwise it walks and stands only while its AIsetC is Idle (always when it
//   has none). Movement goes through the character controller, when there is one.
// - RandomTurn draws a heading and sets the walk or flee speed, durations and clip only with a
//   moving clip; without one it keeps the heading and only starts moving (wait 0).
// - Bumping into anything but the ground (names in kGroundNames, or "Terrain") turns the
//   animal to a random heading; it is reported by the controller after each Move.
#include <array>
#include <string>

#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/physics/controller_hit_receiver.h"

namespace pb {
class LegacyAnimation;
}

namespace pb::game {

class ClipPlayer;

class AIsetC;

class PatrollingAiC : public Component, public ControllerHitReceiver {
  public:
    static constexpr float kCrossFade = 0.2f;
    static constexpr float kFleeExtra = 5;  // a flee runs this much longer than a walk
    static constexpr std::array<const char*, 6> kGroundNames{"Rock",   "floor", "Stage",
                                                             "Ground", "Pav",   "Cart"};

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
    double wait = 0;  // summed in double, so it does not drift with the steps
    Ref<GameObject> Target;             // selection marker, hidden on start
    Ref<GameObject> SelectedParticles;  // selection effect
    Ref<GameObject> Player;
    int i = 0;

    void Start() override;
    void Update() override;
    void OnControllerColliderHit(const ControllerColliderHit& hit) override;

    void RandomTurn();

  private:
    void idleAnim();
    LegacyAnimation* legacy() const;
    ClipPlayer clips() const;
};

}  // namespace pb::game
