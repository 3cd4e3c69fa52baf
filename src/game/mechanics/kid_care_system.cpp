/*
 * Lets the player feed, wash and play with a kid by dragging items, and keeps the stock counters
 * and the guide that go with it. CheckWhatIsPickedOrDropped handles the drop effects and hints
 * during a drag, and PerformAction then starts one of the sequences eating, playing or washing.
 * These share inAction, so one action runs at a time, and each takes one item from its counter
 * partway through and ends in UpdateStats, which also lets the quest manager check its progress.
 * Start has to run first, as it sets ins, QM and the animator.
 */
#include "game/mechanics/kid_care_system.h"

#include <charconv>
#include <cmath>

#include "game/mechanics/drag_drop_script.h"
#include "game/quests/quest_manager.h"
#include "game/quests/saved_keys.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/show_hide.h"
#include "platform/core/transform.h"
#include "platform/core/type_builder.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace pb::game {

static const bool registered =
    registerComponent<KidCareSystem>("KidCareSystem", [](TypeBuilder<KidCareSystem>& t) {
        t.field("MainCanvas", &KidCareSystem::MainCanvas)
            .field("Kid", &KidCareSystem::Kid)
            .field("eatEffect", &KidCareSystem::eatEffect)
            .field("joyEffect", &KidCareSystem::joyEffect)
            .field("washEffect", &KidCareSystem::washEffect)
            .field("FoodDropEffect", &KidCareSystem::FoodDropEffect)
            .field("ToyDropEffect", &KidCareSystem::ToyDropEffect)
            .field("BoneBeingEaten", &KidCareSystem::BoneBeingEaten)
            .field("ToyBeingPlayedWith", &KidCareSystem::ToyBeingPlayedWith)
            .field("GuidePnl", &KidCareSystem::GuidePnl)
            .field("instructions", &KidCareSystem::instructions)
            .field("HandIcons", &KidCareSystem::HandIcons)
            .field("BonesLeft", &KidCareSystem::BonesLeft)
            .field("ToysLeft", &KidCareSystem::ToysLeft)
            .field("WashLeft", &KidCareSystem::WashLeft)
            .field("BonesCount", &KidCareSystem::BonesCount)
            .field("ToysCount", &KidCareSystem::ToysCount)
            .field("washCount", &KidCareSystem::washCount)
            .field("Hunger", &KidCareSystem::Hunger)
            .field("Mood", &KidCareSystem::Mood)
            .field("anim", &KidCareSystem::anim)
            .op("UpdateStats", &KidCareSystem::UpdateStats)
            .op("watchVideoToGetItems", &KidCareSystem::watchVideoToGetItems)
            .op("GiveReward", &KidCareSystem::GiveReward)
            .op("initiateTutorial", &KidCareSystem::initiateTutorial);
    });

// Writes the shortest text that reads back as the same float, so 3.0 becomes "3" and 2.5 stays
// "2.5". The 32 bytes are ample for that form.
std::string floatText(float v) {
    if (v == 0) v = 0;  // no "-0"
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

namespace {
// A missing bar counts as not full, so an action is not blocked for want of one. The exact
// comparison means that 0.99 still allows another action.
bool full(const Ref<Image>& bar) {
    return bar && bar->fillAmount == 1.f;
}
bool itemKind(Item_Type t) {
    return t == Item_Type::Toy || t == Item_Type::Bones || t == Item_Type::Wash;
}
}  // namespace

// QM is taken once from QuestManager::ins. If that is still null at this point, the quest calls
// made here through QM are skipped from then on. BonesCount starts at 0 whatever value was set on
// the field, while ToysCount and washCount keep theirs.
void KidCareSystem::Start() {
    ins = this;
    if (!anim && Kid) anim = Kid->getComponent<Animator>();
    BonesCount = 0;
    QM = QuestManager::ins;
    UpdateStats();
}

// Clears ins only while it still points here, so a newer instance that has already taken over is
// not wiped by the old one going away.
void KidCareSystem::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void KidCareSystem::setBool(const char* name, bool value) {
    if (anim) anim->setBool(name, value);
}

// The texts show the total less the stock, then the total: with m_wash at 5 and washCount at 2 the
// text is "3 : 5". The joy and eat effects are taken down here as long as their bar is below full,
// so an effect shown by an action outlasts this call only with a full or missing bar.
void KidCareSystem::UpdateStats() {
    if (WashLeft)
        WashLeft->text = floatText(m_wash - static_cast<float>(washCount)) + " : " + floatText(m_wash);
    if (ToysLeft)
        ToysLeft->text = floatText(m_ball - static_cast<float>(ToysCount)) + " : " + floatText(m_ball);
    if (Hunger && !full(Hunger) && shown(eatEffect)) hide(eatEffect);
    if (Mood && !full(Mood) && shown(joyEffect)) hide(joyEffect);
    if (QM) QM->CheckQuestProgress();
}

// Picks the sequence by item kind, and only with stock left and the matching bar not full: Hunger
// for bones, Mood for both toy and wash. If nothing qualifies, the item is not reset here. The
// stock is tested now but lowered later inside the sequence, so inAction is what keeps a second
// drop from using the same item.
void KidCareSystem::PerformAction(Item_Type Type, DragDropScript& Obj) {
    if (!itemKind(Type) || inAction) return;
    Sequence (KidCareSystem::*action)() = nullptr;
    if (Type == Item_Type::Wash && washCount > 0 && !full(Mood)) action = &KidCareSystem::washing;
    if (Type == Item_Type::Bones && BonesCount > 0 && !full(Hunger)) action = &KidCareSystem::eating;
    if (Type == Item_Type::Toy && ToysCount > 0 && !full(Mood)) action = &KidCareSystem::playing;
    if (!action) return;
    startSequence(itemReset(Ref<DragDropScript>(Obj)));
    startSequence((this->*action)());
}

// Sends the dropped item back to its starting place while it is inactive, so the jump is not seen,
// and brings it back after kResetSeconds. The item is held by Ref and tested again after the wait
// because it may be destroyed meanwhile.
Sequence KidCareSystem::itemReset(Ref<DragDropScript> obj) {
    hide(ToyDropEffect);
    if (!obj) co_return;
    Ref<GameObject> item(obj->gameObject());
    item->setActive(false);
    obj->transform().setLocalPosition(obj->InitialPos);
    co_await wait(kResetSeconds);
    if (item) item->setActive(true);
}

Sequence KidCareSystem::eating() {
    inAction = true;
    hide(FoodDropEffect);
    show(BoneBeingEaten);
    setBool("Eat", true);
    engine().log().event("kid eats a bone");
    co_await wait(1);
    show(eatEffect);
    setBool("Eat", false);
    --BonesCount;
    hide(BoneBeingEaten);
    // Cleared before UpdateStats, so the quest check made there already sees the action as
    // finished.
    inAction = false;
    UpdateStats();
}

// Takes 2.5 + 1.2 + 1 = 4.7 s. The toy is spent at 2.5 s and disappears at 3.7 s, but inAction
// holds to the end, so no other action can start during the last second.
Sequence KidCareSystem::playing() {
    inAction = true;
    show(ToyBeingPlayedWith);
    setBool("Happy", true);
    engine().log().event("kid plays with the toy");
    co_await wait(2.5);
    show(joyEffect);
    --ToysCount;
    UpdateStats();
    setBool("Happy", false);
    co_await wait(1.2);
    hide(ToyBeingPlayedWith);
    co_await wait(1);
    inAction = false;
    UpdateStats();
}

// Takes 2.5 + 0.5 + 1.2 + 1 = 5.2 s: the stock drops at 2.5 s, the wash effect goes at 3 s and the
// "Drink" animation flag is cleared at 4.2 s.
Sequence KidCareSystem::washing() {
    inAction = true;
    show(washEffect);
    setBool("Drink", true);
    engine().log().event("kid is washed");
    co_await wait(2.5);
    show(joyEffect);
    --washCount;
    UpdateStats();
    co_await wait(0.5);
    hide(washEffect);
    co_await wait(1.2);
    setBool("Drink", false);
    co_await wait(1);
    inAction = false;
    UpdateStats();
}

namespace {
// The out-of-stock hint of a counter: its first child.
Ref<GameObject> hintOf(const Ref<Text>& counter) {
    if (!counter) return {};
    const auto& children = counter->transform().children();
    return children.empty() ? Ref<GameObject>() : Ref<GameObject>(children.front());
}
}  // namespace

void KidCareSystem::hideHints() {
    for (const Ref<Text>* counter : {&BonesLeft, &ToysLeft, &WashLeft}) hide(hintOf(*counter));
}

// Takes the hint by value, so the sequence keeps its own Ref across the wait after the caller has
// returned.
Sequence KidCareSystem::bonesHint(Ref<GameObject> hint) {
    co_await wait(kBonesHintSeconds);
    hide(hint);
}
void KidCareSystem::CheckWhatIsPickedOrDropped(Item_Type Type, bool isDropped) {
    if (Type == Item_Type::Bones) {
        // A drop takes this branch even with no bones left, so the drop effect is hidden whenever
        // the drag ends. Only picking up with an empty stock goes on to the hint.
        if (BonesCount > 0 || isDropped) {
            showIf(FoodDropEffect, !isDropped);
            return;
        }
        // A bones hint already up keeps its first 1.5 s rather than flickering off and on.
        const Ref<GameObject> hint = hintOf(BonesLeft);
        const bool wasShown = shown(hint);
        hide(hintOf(ToysLeft));
        hide(hintOf(WashLeft));
        if (wasShown || !hint) return;
        show(hint);
        // The timed hint runs on the quest manager when there is one; bonesHint stands in with the
        // same duration otherwise.
        if (QM)
            QM->startSequence(QM->TextInfo(hint, kBonesHintSeconds));
        else
            startSequence(bonesHint(hint));
        return;
    }
    if (Type == Item_Type::Toy || Type == Item_Type::Wash) {
        const int count = Type == Item_Type::Toy ? ToysCount : washCount;
        if (count > 0 || isDropped)
            showIf(ToyDropEffect, !isDropped);
        else
            hideHints();
    }
}

void KidCareSystem::watchVideoToGetItems(int id) {
    GiveReward(id);
}

// Sets the stock to kRewardStock rather than adding to it. The id indexes kKeys, so id 3 stores
// under keys::Toy and refills ToysCount, while ids 0 and 2 are only stored, having no counter
// here. An id outside 0..3 is logged and changes nothing.
void KidCareSystem::GiveReward(int id) {
    static constexpr const char* kKeys[] = {keys::Cake, keys::Bone, keys::Milk, keys::Toy};
    if (id < 0 || id > 3) {
        engine().log().info("care reward id " + std::to_string(id));
        return;
    }
    if (auto* p = engine().service<PrefStore>()) p->setInt(kKeys[id], kRewardStock);
    if (id == 1) BonesCount = kRewardStock;
    if (id == 3) ToysCount = kRewardStock;
    UpdateStats();
}

// Moves the guide on by one step per call. With three HandIcons and step at 0, two calls show
// icons 1 and 2 and the third finishes the guide. Later calls then return at once, because
// GuidePnl stays hidden.
void KidCareSystem::initiateTutorial() {
    if (!shown(GuidePnl)) return;
    const size_t current = static_cast<size_t>(step);
    hide(GuidePnl);
    if (current < HandIcons.size()) hide(HandIcons[current]);
    ++step;
    const size_t next = static_cast<size_t>(step);
    if (next < HandIcons.size()) {
        show(GuidePnl);
        if (Text* text = GuidePnl->getComponentInChildren<Text>(true)) {
            text->text.clear();
            // The number of icons decides the length of the guide; a step without an instruction
            // shows empty text.
            text->text = next < instructions.size() ? instructions[next] : std::string();
        }
        show(HandIcons[next]);
        return;
    }
    hide(GuidePnl);
    if (auto* p = engine().service<PrefStore>()) p->setInt(keys::Care, 1);
    show(MainCanvas);
    if (QM) {
        show(QM->MainCam);
        show(QM->mapPnl);
        QM->TagPlayer(true);
        QM->CheckQuestProgress();
    }
    engine().log().event("care guide done");
}

}  // namespace pb::game
