#pragma once
// An animal the dog drives with its howl: herded to a target point (one target of a herding
// quest), scared into bolting to a random reachable place (a scare quest), or walking to a
// guarded point by itself (the quest at index 11, which fails when it gets there). Otherwise it
// idles and, with moveFreely, wanders over the nav mesh.
//
// Contract:
// - The child PlayerDetector hands the player over (PassTransform, ExitCollider) from its trigger
//   hooks; the check-point handling may enable the component and call RunAway before Start.
// - Update, in order: nothing once FreezeAll; a bolt still searching goes on; the guarded point;
//   delivery at the target point (a fresh 2..6 draw every frame, credited once); the idle / move
//   timer (not while driven); the howl reactions; arrival at the guarded point.
// - The destination search draws at most 11 candidates. A bolt searches again until it finds
//   one, but draws at most kBoltCandidatesPerFrame candidates within one frame: when they are
//   spent, the bolt stays pending and goes on in the next Update. Calls of RunAway while a bolt
//   is pending join it, and an animal credits a scare quest only on its first bolt, however often
//   a howl sends it off again.
// - Only a Partial path refuses a candidate; an Invalid one (a point or an agent off the mesh,
//   no agent at all) counts as reachable, so a search never fails for want of a mesh.
// - A bolt begun before Start (the check point) is credited at once; Start then sends the animal
//   idle, unless MoveToTarget. A bolt still searching at Start finishes first.
// - Quest credit and failure go only through QuestManager::ins, tested before use; a quest index
//   outside the quest table reads as no quest kind.
// - Sounds play through the AudioSource of MainModel (AS): idleSound on going idle and on
//   delivery unless the source is playing; a random one of RunningSounds, restarted, on every
//   RunTowardsTarget; DeathSoundClip and HurtSound, restarted. A bolt is silent. Without a
//   source or a clip the step is skipped (and no running sound is drawn).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/asset_ref.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/ui/button_call.h"

namespace pb {
class Animator;
class AudioSource;
class LegacyAnimation;
class NavMeshAgent;
}  // namespace pb

namespace pb::game {

class ClipPlayer;

enum class LevelType;

class HerdingAnimal : public Component {
  public:
    static constexpr int kSearchCandidates = 11;
    static constexpr int kBoltCandidatesPerFrame = 30;
    static constexpr float kPointRange = 5;     // guarded-point and close-howl distance
    static constexpr float kScareRemoval = 24;  // seconds from a scare-quest bolt to removal
    static constexpr float kDeathRemoval = 5;
    static constexpr float kCrossFade = 0.2f;

    // --- designer inputs ---
    Ref<GameObject> MainModel;
    bool UseMecanim = false;
    bool moveFreely = false;
    bool StayIdle = false;
    bool MoveToTarget = false;
    float walkTime = 4;
    float idleTime = 2;
    float RunAwayTime = 25;
    float MoveRadius = 75;
    float DetectRange = 50;
    std::string idleAnimation;
    std::string walkAnimation;
    std::string RunAnimation;
    float walkSpeed = 0;
    float runSpeed = 0;
    SoundRef idleSound;
    std::vector<SoundRef> RunningSounds;
    SoundRef DeathSoundClip;
    SoundRef HurtSound;
    Ref<GameObject> TargetPoint;
    Ref<GameObject> P_Detect;
    // Calls made when the animal is delivered at its target point, before the quest is told:
    // how a scene learns that a guide's animal was herded.
    std::vector<ButtonCall> onHerded;

    // --- run-time state ---
    Ref<NavMeshAgent> agent;
    Ref<Animator> anim;
    Ref<LegacyAnimation> legecyAnim;
    Ref<AudioSource> AS;
    int state = 0;  // 0 idle, 1 moving
    double c_time = 0;
    Vec3 destPos;
    bool destFound = false;
    bool isEnemyDetected = false;
    bool leftCollider = false;
    Ref<GameObject> Player;
    bool isFollowing = false;
    bool RunningAway = false;
    bool FreezeAll = false;
    bool isDead = false;

    void Start() override;
    void Update() override;

    // --- from the player detector ---
    void PassTransform(GameObject* playerTransform);
    void ExitCollider(GameObject* playerTransform);

    // --- movement steps ---
    void RunAway();
    void RunTowardsTarget();
    void MoveToPoint();
    void StartWalkingFreely();
    void GoIdle();
    void ChangeState(int x);
    void Kill_Enemy();
    void HurtEnemy();

    // --- destination search ---
    bool IsDestinationReachable(const Vec3& TargetPos);
    Vec3 RandomNavmeshLocation();

    bool boltPending() const { return boltPending_; }

  private:
    // Up to kSearchCandidates draws; sets destFound on the first reachable one.
    void search();
    // Draws bolt candidates within this frame's budget; true once one is accepted.
    bool searchForBolt();
    void finishBolt();
    void driveAgent(float speed);
    void setRunWalk(bool run, bool walk);
    void crossFade(const std::string& clip);
    ClipPlayer clips() const;
    void playIdleSound();
    void restartSound(const std::string& clip);
    bool playerHowling() const;
    float distanceTo(const Ref<GameObject>& target) const;
    LevelType questType() const;
    int questIndex() const;

    bool boltPending_ = false;
    int boltDraws_ = 0;  // candidates of the bolt's current search so far
    int budget_ = 0;
    uint64_t budgetFrame_ = UINT64_MAX;
};

}  // namespace pb::game
