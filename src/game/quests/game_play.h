#pragma once
// What the dog touches in the world (water, hidden finds, reward items) and its eating and
// drinking actions, reported to the quest manager.
//
// Contract:
// - Awake sets `ins`; Start sets the time scale to 1 and takes `Anim` (from `mainModel`) and
//   `questManager` (from QuestManager::ins) when they are not set.
// - OnTriggerEnter / OnTriggerExit react to the other collider's tag: "Swim", "CheckPoint",
//   "Reward". They may run before Start; missing references skip their step.
// - StartDrinking is a sequence the quest manager runs on itself (DrinkWater); it ends quietly
//   when this component is destroyed under it.
// - StartEating(false) only starts when `Eatable` exists and carries a rigid body free of
//   gravity (not yet eaten); otherwise the request is ignored, so the dog is never left in the
//   eating view with nothing to bring it back.
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/sequence.h"
#include "platform/core/type_builder.h"

namespace pb {
class Animator;
class Image;
}  // namespace pb

namespace pb::game {

class QuestManager;
class StatusC;
class CharacterMotorC;

class GamePlay : public Component {
  public:
    static inline GamePlay* ins = nullptr;

    Ref<QuestManager> questManager;
    Ref<GameObject> mainModel;
    Ref<GameObject> EatBtn;
    Ref<GameObject> DrinkBtn;
    Ref<GameObject> Eatable;
    Ref<GameObject> FindParticles;
    Ref<GameObject> swimEffect;
    Ref<GameObject> heartEffect;
    Ref<GameObject> LevelUpPopUp;
    Ref<GameObject> HpEffext;
    Ref<GameObject> MpEffect;
    Ref<GameObject> C_Effect;
    std::string ChangeAnim;    // animator state played with the level-up effect
    TemplateRef PopUpsPrefab;  // the pop-up that shows experience gained
    Ref<Animator> Anim;
    bool inAction = false;
    Ref<GameObject> Master;

    void Awake() override { ins = this; }
    void Start() override;
    void OnDestroy() override {
        if (ins == this) ins = nullptr;
    }
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void StartEating(bool end);
    Sequence Eating(Ref<GameObject> obj);
    Sequence StartDrinking();
    Sequence ObjectOnOff(Ref<GameObject> Obj, float sec);
    Sequence UpgradePlayer();
    void CallYourClan() {}
    void CallYourPet() {}

    // The swimming state: the animator bool "Swiming", mirrored here for a dog without one.
    bool swimming() const;

  private:
    void setSwimming(bool on);
    void enterWater();
    void leaveWater();
    void touchCheckPoint(Collider& other);
    void touchReward(Collider& other);
    void flash(const Ref<GameObject>& effect, float sec);
    void heal(int health, int mana);
    void setAnimBool(const char* name, bool on);
    QuestManager* manager();
    StatusC* playerStats();
    CharacterMotorC* playerMotor();
    static Image* fillOf(const Ref<GameObject>& button);

    bool swiming_ = false;
};

}  // namespace pb::game
