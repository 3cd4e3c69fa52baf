#pragma once
// The young-care screen's controller: items dragged onto the kid start a short animated action
// (eating a bone, playing with the toy, washing) that uses up one item, refused while the bar it
// fills (hunger for eating, mood for the others) is exactly full or another action runs. A
// step-by-step guide with pointing hands introduces the screen; the last step hands the game
// view back and stores "Care" as 1.
//
// Contract:
// - Start sets `ins`, takes the kid's animator when `anim` is not set, sets BonesCount to 0,
//   takes QuestManager::ins and runs UpdateStats. The screen keeps its counts while it is
//   closed and opened again. OnDestroy clears `ins`.
// - PerformAction starts at most one action: while `inAction` is set (1 s for eating, 4.7 s for
//   playing, 5.2 s for washing) every other drop is refused. The action and the item's reset
//   (hidden, back at its start, shown again after 3 s) are sequences of this component.
// - The counters print the difference and the total as floats ("-3 : 0").
// - An item reward (GiveReward 0 to 3) stores 4 under "Cake", "Bone", "Milk" or "Toy" and sets
//   the stock of bones (1) or toys (3) to 4, so a reward can be used on the screen; any other id
//   only logs it.
#include <string>
#include <vector>

#include "game/mechanics/item_type.h"
#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace pb {
class Animator;
class Image;
class Text;
}  // namespace pb

namespace pb::game {

class DragDropScript;
class QuestManager;

class KidCareSystem : public Component {
  public:
    static inline KidCareSystem* ins = nullptr;
    static constexpr float kResetSeconds = 3;
    static constexpr float kBonesHintSeconds = 1.5f;
    static constexpr int kRewardStock = 4;

    // --- designer inputs ---
    Ref<GameObject> MainCanvas;
    Ref<GameObject> Kid;
    Ref<GameObject> eatEffect;
    Ref<GameObject> joyEffect;
    Ref<GameObject> washEffect;
    Ref<GameObject> FoodDropEffect;
    Ref<GameObject> ToyDropEffect;
    Ref<GameObject> BoneBeingEaten;
    Ref<GameObject> ToyBeingPlayedWith;
    Ref<GameObject> GuidePnl;
    std::vector<std::string> instructions;
    std::vector<Ref<GameObject>> HandIcons;
    Ref<Text> BonesLeft;
    Ref<Text> ToysLeft;
    Ref<Text> WashLeft;
    int BonesCount = 0;
    int ToysCount = 0;
    int washCount = 0;
    Ref<Image> Hunger;
    Ref<Image> Mood;

    // --- run-time state ---
    Ref<QuestManager> QM;
    Ref<Animator> anim;
    int step = 0;
    bool inAction = false;
    float m_wash = 0;
    float m_ball = 0;

    void Start() override;
    void OnDestroy() override;

    void PerformAction(Item_Type Type, DragDropScript& Obj);
    void CheckWhatIsPickedOrDropped(Item_Type Type, bool isDropped);
    void UpdateStats();
    void watchVideoToGetItems(int id);
    void GiveReward(int id);
    void initiateTutorial();

  private:
    Sequence itemReset(Ref<DragDropScript> obj);
    Sequence eating();
    Sequence playing();
    Sequence washing();
    Sequence bonesHint(Ref<GameObject> hint);
    void setBool(const char* name, bool value);
    void hideHints();
};

// A float as the counters print it: whole numbers without a fraction ("-3"), others in their
// shortest exact form ("2.5").
std::string floatText(float v);

}  // namespace pb::game
