#pragma once
// Behaviour of the world's fighting or fleeing animals. An aggressive animal looks around for the
// player and its allies, chases the nearest, attacks it with timed attacks and gives up when it
// gets too far; a peaceful one sets its patrol running when the player comes near. Either idles
// and wanders through its PatrollingAiC while it has nothing to do.
//
// Contract:
// - Start tags the object "Enemy", takes the health canvas among the children, fills the attack
//   point and the model, copies useMecanim and mainModel into the StatusC and takes its base atk
//   and matk. An animal without a StatusC does nothing.
// - Update, in order: dead → nothing; target search (aggressive) or flee check (peaceful); the
//   animator's "hurt" follows `flinch`; while flinching only the knock-back moves the animal;
//   an attack, a skill or a frozen StatusC stops the rest; the global freeze makes it stand; then
//   the state step. Movement goes through the character controller only, when there is one.
// - Attack, the skill and the knock-back are sequences owned by this component. Disabling the
//   component (death, a cut scene) ends them and clears their flags, so a dead animal releases
//   no attack and a re-enabled one is not left frozen half-way through one.
// - Attack objects are templates built through the SceneLoader service; every BulletStatusC in
//   the new object and its children gets the animal's values with the side "Enemy".
// - The hurt reaction keeps the direction it is given as the knock-back, on the ground plane:
//   the animal is pushed by knock × 6 per second while flinching.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/asset_ref.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/sequence.h"
#include "platform/core/type_builder.h"
#include "platform/ui/canvas.h"

namespace pb {
class Animator;
class LegacyAnimation;
}  // namespace pb

namespace pb::game {

class ClipPlayer;

class StatusC;
class PatrollingAiC;

class AIsetC : public Component {
  public:
    enum class AIState { Moving = 0, Pausing = 1, Idle = 2, Patrol = 3 };

    static constexpr float kCrossFade = 0.2f;
    static constexpr int kHurtLayer = 10;
    static constexpr float kClimbLimit = 4;       // height difference beyond which a target is out of reach
    static constexpr float kAimThreshold = 0.3f;  // height difference that raises the aim
    static constexpr float kWoundedSearch = 3;    // added to lostSight for a wounded animal
    static constexpr float kCalmMargin = 5;       // a peaceful animal calms beyond FleeAwayDistance + this
    static constexpr float kCastEffectTime = 0.5f;
    static constexpr float kFlinchTime = 0.2f;
    static constexpr float kRecoverTime = 1.5f;
    static constexpr float kKnockSpeed = 6;
    static constexpr float kFleeHitIdle = 2;

    // --- designer inputs ---
    bool Agressive = true;
    Ref<GameObject> mainModel;
    float approachDistance = 2;
    float detectRange = 15;
    float lostSight = 100;
    float speed = 4;
    float FleeAwayDistance = 20;
    bool useMecanim = false;
    Ref<Animator> animator;
    std::string movingAnimation;
    std::string walkAnimation;
    std::string idleAnimation;
    std::string hurtAnimation;
    std::vector<std::string> attackAnimation;
    bool stability = false;
    TemplateRef bulletPrefab;
    Ref<GameObject> attackPoint;
    Ref<GameObject> CastEffect;
    float attackCast = 0.3f;
    float attackDelay = 0.5f;
    SoundRef attackVoice;
    SoundRef hurtVoice;
    bool aimAtTarget = true;
    float aimUpward = 0.8f;
    Ref<Canvas> HealthCanvas;

    // --- run-time state ---
    Ref<GameObject> followTarget;
    bool flinch = false;
    bool freeze = false;
    AIState followState = AIState::Idle;
    float distance = 0;
    int atk = 0;
    int matk = 0;
    Vec3 knock{};
    bool cancelAttack = false;
    bool attacking = false;
    bool castSkill = false;
    Ref<GameObject> gos;
    bool isPatrolling = false;
    float distance1 = 0;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Hurt reaction; called directly and through the message "Flinch" by attack objects.
    void Flinch(Vec3 dir);
    // Starts a skill attack: `skill` is created at the attack point after `castTime` seconds when
    // the target stands between `minDistance` and `maxDistance`; the animal acts again after
    // `delay` more seconds. `animation` is a legacy clip or an animator state.
    void ActivateSkill(TemplateRef skill, float castTime, float delay, std::string animation,
                       float minDistance, float maxDistance);

    Sequence Attack();
    Sequence KnockBack();
    Sequence UseSkill(TemplateRef skill, float castTime, float delay, std::string animation,
                      float minDistance, float maxDistance);

  private:
    StatusC* status() const;
    PatrollingAiC* patrol() const;
    LegacyAnimation* legacy() const;
    ClipPlayer clips() const;
    void searchTarget(const StatusC& stat);
    void fleeCheck();
    void stateStep(StatusC& stat);
    void giveUp(StatusC& stat);
    void showHealth(bool shown);
    void idleAnim();
    void runAnim();
    void playClip(const std::string& clip);
    void faceTarget();
    void voice(const std::string& clip);
    float targetDistance() const;
    // Builds `t` at the attack point and hands the animal's values to its attack objects.
    void release(const TemplateRef& t);
};

}  // namespace pb::game

namespace pb {
template <>
struct EnumNames<game::AIsetC::AIState> {
    static constexpr std::pair<game::AIsetC::AIState, const char*> values[] = {
        {game::AIsetC::AIState::Moving, "Moving"},
        {game::AIsetC::AIState::Pausing, "Pausing"},
        {game::AIsetC::AIState::Idle, "Idle"},
        {game::AIsetC::AIState::Patrol, "Patrol"}};
};
}  // namespace pb
