#pragma once
// Behaviour of the clan members and the pet that fight beside the dog: stay near the master (the
// dog's follow point), run at the nearest enemy animal, attack it in bursts of attack objects on
// the player's side, flinch from hits and run back when led too far away.
//
// Contract:
// - Start tags the object "Ally", takes the player (tag "Player") as `Mate`, the first "Enemy"
//   as target, fills `mainModel`, `master` and `attackPoint` when empty and hands `mainModel`
//   and `useMecanim` to the StatusC. An ally without a master takes GamePlay::ins's Master and
//   is put on it; one whose master was set before its first frame stays where it is.
// - Update does nothing without a master, and a burst ends (the hit being cast unreleased)
//   once the master is gone, so a masterless ally does nothing at all. A lunge moves the ally and nothing
//   else; then nothing happens while `freeze`, StatusC.freeze or GlobalConditionC::freezeAll is set; a
//   knock-back backs the ally off and nothing else. Otherwise the nearest "Enemy" of the scene becomes the
//   target (the player when there is none, who is never attacked) and the state is stepped.
// - Attack (the burst), MeleeDash (the lunge) and the knock-back are sequences of this
//   component. Disabling it (death, a cut scene) or hiding its object ends them and clears what
//   they would have cleared at their end, so an ally brought back never lunges, backs off or
//   stays frozen for good.
// - Attack objects are built from `attackPrefab` through the SceneLoader service and handed
//   (atk, mag, "Player", this ally) at once, before their first frame.
// - Movement goes through the object's CharacterController (with gravity while running and
//   backing off), or moves the transform when there is none. Distances to the target and the
//   master are taken at the ally's own height.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/asset_ref.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/sequence.h"
#include "platform/core/type_builder.h"

namespace pb {
class Animator;
class CharacterController;
class LegacyAnimation;
}  // namespace pb

namespace pb::game {

class ClipPlayer;

class QuestManager;
class StatusC;

class AIfriendC : public Component {
  public:
    enum class AIStatef { Moving = 0, Pausing = 1, Escape = 2, Idle = 3, FollowMaster = 4 };
    enum class AIatkType { Immobile = 0, MeleeDash = 1 };

    static constexpr int kHurtLayer = 10;
    static constexpr float kLungeSpeed = 5;
    static constexpr float kLungeTime = 0.2f;
    static constexpr float kBackOffSpeed = 0.5f;
    static constexpr float kKnockBackTime = 0.2f;
    static constexpr float kGravity = 9.81f;
    static constexpr float kLeashPausing = 12;  // master distance that ends a pause
    static constexpr float kLeashIdle = 8;      // master distance that wakes an idle ally
    static constexpr float kNearMaster = 7;     // close enough to the master to stop running
    static constexpr float kLeashSlack = 5;     // detectRange plus this leashes a moving ally
    static constexpr float kEngageHeight = 4;   // an idle ally ignores targets further up or down

    Ref<GameObject> master;
    Ref<GameObject> mainModel;
    bool useMecanim = false;
    Ref<Animator> animator;
    Ref<GameObject> followTarget;
    Ref<GameObject> Mate;
    float approachDistance = 30;
    float detectRange = 100;
    float lostSight = 200;
    float speed = 4;
    std::string movingAnimation;
    std::string idleAnimation;
    std::string hurtAnimation;
    std::vector<std::string> attackAnimation = std::vector<std::string>(1);
    bool stability = false;
    bool freeze = false;
    TemplateRef attackPrefab;
    Ref<GameObject> attackPoint;
    float attackCast = 0.5f;
    float attackDelay = 1;
    int continueAttack = 1;
    float continueAttackDelay = 0.8f;
    AIatkType attackType = AIatkType::Immobile;
    std::vector<SoundRef> attackVoice = std::vector<SoundRef>(3);
    SoundRef hurtVoice;
    Ref<GameObject> castEffect;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    // Hurt reaction; reached through the message "Flinch" from attack objects.
    void Flinch(Vec3 dir);
    Sequence Attack();
    Sequence MeleeDash();

    AIStatef followState() const { return followState_; }
    float targetDistance() const { return distance_; }
    float masterDistance() const { return masterDistance_; }
    bool flinching() const { return flinch; }
    bool lunging() const { return meleefwd; }
    bool attackCancelled() const { return cancelAttack; }
    bool bursting() const { return bursting_; }
    int attackValue() const { return atk; }
    int magicValue() const { return mag; }

  private:
    Sequence KnockBack();
    void think();
    void enter(AIStatef state, bool running);
    void showRunning(bool running);
    void playClip(const std::string& clip);
    void playVoice(const std::string& clip);
    void runTowards(const Ref<GameObject>& goal);
    void move(const Vec3& velocity, bool withGravity);
    void face(const GameObject& target);
    float flatDistance(const GameObject& other) const;
    void measure();
    bool hostile(const Ref<GameObject>& target) const;
    bool statusFrozen() const;
    void takeAttackValues();
    void releaseAttack();
    void showCastEffect(bool shown);
    StatusC* status() const;
    LegacyAnimation* legacy() const;
    ClipPlayer clips() const;

    bool flinch = false;
    bool cancelAttack = false;
    bool meleefwd = false;
    int atk = 0;
    int mag = 0;
    AIStatef followState_ = AIStatef::FollowMaster;
    float distance_ = 0;
    float masterDistance_ = 0;
    Ref<QuestManager> Quest;
    float fallSpeed_ = 0;
    bool bursting_ = false;
    bool burstCut_ = false;  // a burst was ended by a disable: its freeze is still set
};

}  // namespace pb::game

namespace pb {
template <>
struct EnumNames<game::AIfriendC::AIStatef> {
    static constexpr std::pair<game::AIfriendC::AIStatef, const char*> values[] = {
        {game::AIfriendC::AIStatef::Moving, "Moving"},
        {game::AIfriendC::AIStatef::Pausing, "Pausing"},
        {game::AIfriendC::AIStatef::Escape, "Escape"},
        {game::AIfriendC::AIStatef::Idle, "Idle"},
        {game::AIfriendC::AIStatef::FollowMaster, "FollowMaster"}};
};
template <>
struct EnumNames<game::AIfriendC::AIatkType> {
    static constexpr std::pair<game::AIfriendC::AIatkType, const char*> values[] = {
        {game::AIfriendC::AIatkType::Immobile, "Immobile"},
        {game::AIfriendC::AIatkType::MeleeDash, "MeleeDash"}};
};
}  // namespace pb
