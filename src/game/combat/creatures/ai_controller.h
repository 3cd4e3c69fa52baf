#pragma once
// A stand-alone attacker that fires projectiles from fixed spawn points: it idles and wanders
// over the nav mesh, and once told the player is near it chases, stops at attack distance, fires
// one of its attacks and waits that attack's delay before the next. Its own hurt and death
// reactions play sounds, fire animator triggers and hide its minimap marker.
//
// Contract:
// - Start looks up the object's NavMeshAgent, Animator (own object or children) and
//   AudioSource and goes idle. Each is optional: a missing one skips its steps.
// - The reports (PassTransform, ExitCollider, OnAttack, HurtEnemy, Kill_Enemy) are called by
//   name from outside (detectors, animation events, messages); none needs a frame in between.
// - Idle (state 0) and wandering (1) alternate on `c_time` unless StayIdle; a report of the
//   player moves it to chasing (3). The chase walks the transform straight ahead (the agent
//   stays stopped); an attack fires the trigger "Attack<k>" and the projectiles come with
//   OnAttack(k).
// - Kill_Enemy is final: the creature is switched off (`FreezeAll`), sinks to its agent's base
//   offset 0 and is destroyed 2.5 s after reaching it, or 5 s after death at the latest.
// - While switched off it neither counts down nor wanders.
#include <string>
#include <vector>

#include "platform/core/asset_ref.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/type_builder.h"

namespace pb {
class Animator;
class AudioSource;
class NavMeshAgent;
}  // namespace pb

namespace pb::game {

// One attack: a projectile from each spawn point, then `attackDelay` seconds before the next.
struct EnemyProjectiles {
    TemplateRef projectile;
    std::vector<Ref<GameObject>> spawnPoints;
    float attackDelay = 0;
};

class AIController : public Component {
  public:
    static constexpr int kMaxWanderFailures = 10;
    static constexpr float kArrivalDistance = 10;  // a wandering walk this close to its end is over
    static constexpr float kChaseSlack = 5;        // beyond AttackDistance plus this, chase again
    static constexpr float kSinkSpeed = 10;        // base offset lost per second once dead
    static constexpr float kDestroyAfterSinking = 2.5f;
    static constexpr float kDestroyAfterDeath = 5;

    bool moveFreely = false;
    bool StayIdle = false;
    bool Aggressive = false;
    bool isAnimal = false;
    float walkTime = 4;
    float idleTime = 2;
    float MoveRadius = 75;
    float DetectRange = 50;
    float LostSightDistance = 75;
    float AttackDistance = 0;
    float walkSpeed = 0;
    float runSpeed = 0;
    SoundRef DeathSoundClip;
    SoundRef HurtSound;
    std::vector<EnemyProjectiles> Attacks;
    std::vector<SoundRef> RoboSounds;
    bool FreezeAll = false;

    // Run-time state.
    Vec3 destPos;
    Ref<NavMeshAgent> agent;
    Ref<Animator> anim;
    Ref<AudioSource> AS;
    bool isEnemyDetected = false;
    bool leftCollider = false;
    int state = 0;
    float tempStoppingDist = 0;
    double c_time = 0;
    bool startMove = false;
    bool isAttacking = false;
    Ref<GameObject> Player;
    bool isDead = false;
    bool isFollowing = false;

    void Start() override;
    void Update() override;

    void PassTransform(Ref<GameObject> playerTransform);
    void ExitCollider(Ref<GameObject> playerTransform);
    void OnAttack(int x);
    void HurtEnemy();
    void Kill_Enemy();
    Vec3 RandomNavmeshLocation();

  private:
    void stateChange(int x);
    void goIdle();
    void startWandering();
    void startChasing();
    void prepareAttack(int k);
    void forgetPlayer();
    void facePlayer();
    void clearBools();
    void setBool(const char* name, bool value);
    void trigger(const std::string& name);
    void stopAgent();
    void playOnce(const std::string& clip);

    bool sinkDone_ = false;
};

}  // namespace pb::game
