#pragma once
// The wandering small animal of the open world: stands, turns to a random heading, walks a
// while, stands again, and bolts when the player comes near. A herdable one is driven by the
// howl instead: to its target point (a herding target, credited once when herded home) or away
// (a scare target, credited once when a howl within 5 units makes it bolt).
//
// Contract:
// - Update, in order: a frozen animal stands (and a nav-mesh chase ends) and nothing else runs;
//   herded home (a fresh 2..6 draw every frame); the move along its facing (character
//   controller, else rigidbody unless the agent carries it); the stand / move timers; the howl.
// - The child PlayerDetector calls PassTransform and ExitCollider from its trigger hooks.
//   Leaving always forgets the player, so a player who left is not heard howling from afar.
// - Running keeps the designer's idle and move durations once and walking gives them back, so
//   a bolt called on a running animal cannot make the short running pauses permanent.
// - Quest credit goes only through QuestManager::ins, tested before use.
// - `freeze` and GlobalConditionC::freezeAll both stop the animal: it stands, its timers hold
//   and a nav-mesh herding run ends (the player howls again to restart it), giving back the
//   designer's durations; nothing is credited meanwhile.
// - Sounds play through the AudioSource of mainModel (AS): idleSound when frozen and the source
//   is silent, and restarted on stopping and on going back to walking; a random one of
//   RunningSounds, restarted, on a bolt; DieSound, restarted, on being eaten. Without a source
//   or a clip the step is skipped (and no running sound is drawn).
#include <string>
#include <vector>

#include "platform/core/asset_ref.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb {
class Animator;
class AudioSource;
class LegacyAnimation;
class NavMeshAgent;
}  // namespace pb

namespace pb::game {

class ClipPlayer;

enum class LevelType;

class MyPatrollingAIScript : public Component {
  public:
    static constexpr float kCloseHowl = 5;
    static constexpr float kCrossFade = 0.2f;
    static constexpr float kRunningPause = 0.1f;
    static constexpr float kRunAwayDuration = 50;

    // --- designer inputs ---
    bool isMecanim = false;
    float WalkSpeed = 4;
    float RunSpeed = 10;
    float DetectRange = 25;
    std::string idleAnimation;
    std::string walkAnimation;
    std::string RunAnimation;
    std::string inMouthAnimation;
    Ref<GameObject> mainModel;
    SoundRef idleSound;
    SoundRef DieSound;
    std::vector<SoundRef> RunningSounds;
    float idleDuration = 2;
    float moveDuration = 3;
    float RunDuration = 10;
    bool freeze = false;
    bool UseUpDownFollow = false;
    bool IsHerdable = false;
    bool CantRun = false;
    bool UseNavmash = false;
    Ref<GameObject> TargetPoint;

    // --- run-time state ---
    float speed = 4;
    int state = 0;  // 0 standing, 1 moving
    double wait = 0;  // summed in double, so it does not drift with the steps
    Ref<Animator> Anim;
    Ref<AudioSource> AS;
    Ref<NavMeshAgent> agent;
    bool inChase = false;
    Ref<GameObject> Player;
    float tempIdleDuration = 0;
    float tempRunDuration = 0;
    bool isEnemyDetected = false;
    bool leftCollider = false;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

    void PassTransform(GameObject* playerTransform);
    void ExitCollider(GameObject* playerTransform);
    void RunAway();
    void BeingEaten();
    void checkHit(const std::string& name);

  private:
    void randomTurn(bool obstacleAhead);
    void run();
    void walk();
    void standIdle();
    void stopNavChase();
    void credit(LevelType kind);
    bool howling(const GameObject& player) const;
    void crossFade(const std::string& clip);
    ClipPlayer clips() const;
    void restartSound(const std::string& clip);

    Ref<LegacyAnimation> legacy_;
    bool scareCredited_ = false;
};

}  // namespace pb::game
