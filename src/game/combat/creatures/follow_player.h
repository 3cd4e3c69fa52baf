#pragma once
// A non-fighting companion (the young, pets, found animals, cut-scene allies) that walks or runs
// straight at its master, the player's follow point, and stands idle when close.
//
// Contract:
// - Start tags the object "Friend"; without a master it takes GamePlay::ins's Master and moves
//   onto it. A herdable follower's masterDistance becomes a random 1..5 (defaults) once, here.
// - Update does nothing without a master, while `freeze` or while GlobalConditionC::freezeAll;
//   the state is kept meanwhile. A
//   following follower first steps along its own forward axis (character controller, else the
//   transform), then looks at the master, so it heads for where the master was a frame ago.
// - An idle follower starts again only once the master is farther than masterDistance as well
//   as startFollowDistance, so a stopping distance above startFollowDistance (herdable
//   followers) cannot switch it between following and idle every frame.
#include <string>

#include "platform/core/asset_ref.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb {
class Animator;
class CharacterController;
class LegacyAnimation;
}  // namespace pb

namespace pb::game {

class FollowPlayer : public Component {
  public:
    enum class AIStatef { Pausing = 1, Idle = 2, FollowMaster = 3 };
    static constexpr int kHurtLayer = 10;

    Ref<GameObject> master;
    Ref<GameObject> mainModel;
    bool useMecanim = false;
    bool isMate = false;
    bool isHerdable = false;
    Ref<Animator> animator;
    float detectRange = 50;
    float startFollowDistance = 2;
    float masterDistance = 1;
    float RunSpeed = 7;
    float WalkSpeed = 3;
    std::string movingAnimation;
    std::string idleAnimation;
    std::string hurtAnimation;
    bool freeze = false;
    SoundRef hurtVoice;

    void Start() override;
    void Update() override;

    AIStatef followState() const { return followState_; }
    float speed() const { return speed_; }
    // Puts the follower in a state; no code of the game uses Pausing, content may.
    void setFollowState(AIStatef state) { followState_ = state; }

  private:
    void showMoving(bool moving);

    float speed_ = 3;
    AIStatef followState_ = AIStatef::Idle;
    Ref<CharacterController> controller_;
    Ref<LegacyAnimation> legacy_;
};

}  // namespace pb::game
