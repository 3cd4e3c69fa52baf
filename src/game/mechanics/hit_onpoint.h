#pragma once
// The dog's targeted super attack. GetTargets slows the world to 0.15 and shows the selection
// marker of every enemy; each tap on a marked enemy picks it, up to four, and the first pick
// brings up the attack button. BeginSuperAttack spends one attack ("S_Atk", default 1), slows
// the world to 0.7, spawns the attack effect at the dog, plays the dog's first skill animation
// and kills the picks one after another (1.5 s, then 0.5 s before each kill, then 1 s, all in
// scaled game time) before giving the world back at normal speed.
//
// Contract:
// - Start finds the scene's QuestManager and reads "S_Atk"; every change of AttackLeft is
//   written back at once, but the text shows the spent attack only when the sequence ends.
// - Update picks only on the frame the first touch begins, through the ray of Camera::main.
// - The four slots are overwritten from the first by each targeting and never emptied: the
//   attack walks all four, so an enemy left in a slot by an earlier (or cancelled) targeting is
//   killed too while its object exists. An enemy whose StatusC is already dead is skipped, so a
//   kill is never credited to the quest twice.
// - Enemies take part through PatrollingAiC (Target marker, SelectedParticles) and StatusC.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/sequence.h"
#include "platform/core/type_builder.h"
#include "platform/physics/raycast_hit.h"

namespace pb {
class Text;
}

namespace pb::game {

class QuestManager;

class HitOnpoint : public Component {
  public:
    static constexpr int kSlots = 4;
    static constexpr float kTargetingTimeScale = 0.15f;
    static constexpr float kAttackTimeScale = 0.7f;

    bool GetTarget = false;
    Ref<GameObject> CastEffect;
    int AttackLeft = 0;
    Ref<GameObject> WatchVideoMsg;
    Ref<Text> AttackLeftText;
    TemplateRef SpecialAttackPrefab;
    Ref<QuestManager> QM;
    std::vector<Ref<GameObject>> EnemiesPicked = std::vector<Ref<GameObject>>(kSlots);
    int noOfEnemies = 0;
    Ref<GameObject> attackBtn;
    RaycastHit hit;

    void Start() override;
    void Update() override;

    void GetTargets();
    void BeginSuperAttack();
    void CancelAttack();
    void watchVideo();
    void watchVideoReward();
    void UpdateAttacks(int x);
    void EndAttack();

    Sequence Attack();

  private:
    void pick(GameObject& enemy);
    void outOfPlay();
    void backInPlay();
    void showCount();
    void saveCount();
};

}  // namespace pb::game
