/*
 * Turns trigger contacts and button actions into changes on the player, the quest manager and the
 * screen. Contacts run straight through one handler, while eating, drinking and the level-up
 * display are sequences that take the player out of play, wait in steps and then give control
 * back. Eating is a loop of two functions: StartEating(false) launches Eating, which ends by
 * calling StartEating(true). The quest manager, stats and motor are looked up at each use, because
 * any of them may be absent.
 */
#include "game/quests/game_play.h"

#include "game/combat/creatures/ai_set_c.h"
#include "game/combat/player/character_motor_c.h"
#include "game/combat/destroy_object_c.h"
#include "game/combat/creatures/follow_player.h"
#include "game/combat/creatures/patrolling_ai_c.h"
#include "game/combat/status_c.h"
#include "game/mechanics/herding_animal.h"
#include "game/mechanics/spawn_system.h"
#include "game/quests/player_status.h"
#include "game/quests/quest_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/show_hide.h"
#include "platform/core/type_builder.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/sdk/minimap_marker.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace pb::game {

namespace {
void setUsable(const Ref<GameObject>& o, bool usable) {
    if (!o) return;
    if (auto* b = o->getComponent<Button>()) b->interactable = usable;
}
void hideMarker(GameObject& o) {
    if (auto* marker = o.getComponentInChildren<MinimapMarker>(true)) marker->setShown(false);
}
// Gravity doubles as the "already eaten" mark: Eating switches it on at the end, so the same
// object gives null here afterwards and can't be eaten twice.
Rigidbody* freeOfGravity(const Ref<GameObject>& o) {
    if (!o) return nullptr;
    auto* body = o->getComponent<Rigidbody>();
    return body && !body->useGravity ? body : nullptr;
}
// Fill steps of the eating and drinking progress: 20 steps of 0.05 every 0.2 seconds. Counted
// in whole steps so float rounding can never add a 21st.
constexpr int kFillSteps = 20;
// 20 steps of 0.05 fill the image to 1.0, and 20 waits of 0.2 seconds make 4 seconds. Changing one
// constant means checking the others.
constexpr float kFillStep = 0.05f;
constexpr double kFillWait = 0.2;
}  // namespace

void GamePlay::Start() {
    engine().time().timeScale = 1;
    if (!Anim && mainModel) Anim = mainModel->getComponentInChildren<Animator>(true);
    if (!questManager) questManager = QuestManager::ins;
}

// Retries the shared pointer whenever the reference is empty, since a trigger can arrive before
// Start has set it. The result can still be null.
QuestManager* GamePlay::manager() {
    if (!questManager) questManager = QuestManager::ins;
    return questManager.get();
}

// Tries three places in order: the stats PlayerStatus holds, then mainModel and its parents, then
// the quest manager's Player. Callers must accept null.
StatusC* GamePlay::playerStats() {
    if (PlayerStatus::ins && PlayerStatus::ins->Stats) return PlayerStatus::ins->Stats.get();
    if (mainModel)
        if (auto* s = mainModel->getComponentInParent<StatusC>()) return s;
    QuestManager* qm = manager();
    return qm && qm->Player ? qm->Player->getComponent<StatusC>() : nullptr;
}

CharacterMotorC* GamePlay::playerMotor() {
    if (mainModel)
        if (auto* m = mainModel->getComponentInParent<CharacterMotorC>()) return m;
    QuestManager* qm = manager();
    return qm && qm->Player ? qm->Player->getComponent<CharacterMotorC>() : nullptr;
}

// The progress image is expected on the button's first child, so the order of the button's
// children matters.
Image* GamePlay::fillOf(const Ref<GameObject>& button) {
    if (!button) return nullptr;
    Transform* first = button->transform().child(0);
    return first ? first->gameObject().getComponent<Image>() : nullptr;
}

void GamePlay::heal(int health, int mana) {
    if (StatusC* s = playerStats()) s->Heal(health, mana);
}

void GamePlay::setAnimBool(const char* name, bool on) {
    if (Anim) Anim->setBool(name, on);
}

// With an animator its bool is the truth and swiming_ is not read; without one swiming_ takes
// over. setSwimming writes both, so the two agree.
bool GamePlay::swimming() const {
    return Anim ? Anim->getBool("Swiming") : swiming_;
}

void GamePlay::setSwimming(bool on) {
    swiming_ = on;
    setAnimBool("Swiming", on);
}

void GamePlay::flash(const Ref<GameObject>& effect, float sec) {
    if (effect) startSequence(ObjectOnOff(effect, sec));
}

// Obj is taken by value because a sequence outlives the call that started it; a reference
// parameter could dangle after the wait.
Sequence GamePlay::ObjectOnOff(Ref<GameObject> Obj, float sec) {
    show(Obj);
    co_await wait(sec);
    hide(Obj);
}

// ---------------------------------------------------------------- touching

void GamePlay::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.compareTag("Swim")) {
        // Touching a second piece of water while already swimming does nothing, so enterWater runs
        // once per swim.
        if (!swimming()) enterWater();
    } else if (o.compareTag("CheckPoint")) {
        touchCheckPoint(other);
    } else if (o.compareTag("Reward")) {
        touchReward(other);
    }
}

void GamePlay::OnTriggerExit(Collider& other) {
    if (other.gameObject().compareTag("Swim") && swimming()) leaveWater();
}

void GamePlay::enterWater() {
    engine().log().info("in water");
    setSwimming(true);
    if (CharacterMotorC* m = playerMotor()) {
        // With no gravity and no fall speed the motor does not pull the dog down while it swims.
        m->movement.gravity = 0;
        m->movement.maxFallSpeed = 0;
    }
    show(swimEffect);
    if (SpawnSystem* spawner = SpawnSystem::ins) spawner->DestroyAllEnemies();
}

void GamePlay::leaveWater() {
    engine().log().info("out water");
    setSwimming(false);
    if (CharacterMotorC* m = playerMotor()) {
        // These are fixed numbers, not the values held before the swim, so a motor set up with
        // other ones comes out of the water with 10 and 20.
        m->movement.gravity = 10;
        m->movement.maxFallSpeed = 20;
    }
    hide(swimEffect);
    if (SpawnSystem* spawner = SpawnSystem::ins) spawner->CheckEnemiesLeft();
}

void GamePlay::touchCheckPoint(Collider& other) {
    GameObject& touched = other.gameObject();
    // Switched off first, so the same find cannot be counted by a second contact.
    other.setEnabled(false);
    hideMarker(touched);

    // Stays Find unless the herding branch changes it; it is compared with the quest's type below.
    LevelType counted = LevelType::Find;
    Transform* parent = touched.transform().parent();
    FollowPlayer* follower = nullptr;
    HerdingAnimal* herder = nullptr;
    // The branches are tried in order and only one runs. Here the touched object is a child of an
    // animal, whose motor, AI and patrol are woken on the parent; hiding the child later leaves
    // the animal in the scene.
    if (parent && parent->gameObject().getComponent<AIsetC>()) {
        GameObject& animal = parent->gameObject();
        if (auto* motor = animal.getComponent<CharacterMotorC>()) motor->setEnabled(true);
        animal.getComponent<AIsetC>()->setEnabled(true);
        if (auto* patrol = animal.getComponent<PatrollingAiC>()) patrol->setEnabled(true);
        flash(FindParticles, 1);
    } else if ((follower = touched.getComponentInChildren<FollowPlayer>(true))) {
        // Must leave its parent before `touched` is deactivated below, or the follower would
        // vanish with it.
        follower->transform().setParent(nullptr);
        follower->setEnabled(true);
        if (follower->isMate) {
            flash(heartEffect, 5);
            QuestManager* qm = manager();
            if (qm && qm->Player) follower->transform().lookAt(qm->Player->transform().position());
        }
    } else if ((herder = touched.getComponentInChildren<HerdingAnimal>(true))) {
        // Detached first for the same reason: the next line deactivates the object it was hidden
        // in.
        herder->transform().setParent(nullptr);
        touched.setActive(false);
        herder->setEnabled(true);
        herder->RunAway();
        counted = LevelType::Scare;
        flash(FindParticles, 1);
    } else {
        flash(FindParticles, 1);
    }

    QuestManager* qm = manager();
    if (!qm) return;
    // Only a find of the quest's own type counts: scaring an animal during a Find quest adds score
    // but no target. The count must rise before CheckQuestProgress runs at the end.
    if (const QuestReqs* q = qm->currentQuestReqs(); q && q->QuestType == counted) ++qm->TargetsAchieved;
    qm->currentScore += engine().random().range(20, 60);
    touched.setActive(false);
    qm->CheckQuestProgress();
}

void GamePlay::touchReward(Collider& other) {
    other.setEnabled(false);
    hideMarker(other.gameObject());
    flash(FindParticles, 1);
    QuestManager* qm = manager();
    if (!qm) return;
    // Set before GetReward and CheckQuestProgress, so both run with the reward marked as
    // collected.
    qm->RewardCollected = true;
    qm->GetReward();
    qm->currentScore += engine().random().range(50, 100);
    qm->CheckQuestProgress();
}

// ---------------------------------------------------------------- eating

void GamePlay::StartEating(bool end) {
    // Only a start can be refused. An end request always goes through, so the views and the
    // player's tag are restored even if the food has gone.
    if (!end && !freeOfGravity(Eatable)) {
        engine().log().debug("nothing to eat: the eat request is ignored");
        return;
    }
    inAction = !end;
    // Ends an Eating already under way, so two fill loops never run on one button. Effects that
    // flash() started on this component stop as well.
    stopAllSequences();
    QuestManager* qm = manager();
    if (Eatable) {
        if (auto* remover = Eatable->getComponent<DestroyObjectC>()) remover->DestroyEnemy(end);
        if (Eatable->getComponent<Button>()) setUsable(EatBtn, end);
    }
    if (qm) {
        // One flag drives both directions: with `end` false the main camera, buttons and map go
        // and the other camera comes; with true it is the reverse.
        showIf(qm->MainCam, end);
        showIf(qm->GameBtns, end);
        showIf(qm->mapPnl, end);
        showIf(qm->OtherCam, !end);
        qm->TagPlayer(end);
    }
    if (end) {
        heal(15, 5);
        // Capped at the capacity: with 100 as the capacity, 95 becomes 100 rather than 105. The
        // cast is needed because std::min takes two values of one type.
        if (PlayerStatus* ps = PlayerStatus::ins)
            ps->CurrentEatStatus = std::min(ps->CurrentEatStatus + 10, static_cast<float>(ps->EatStatus));
        if (qm) qm->GainExp(engine().random().range(25, 50));
        return;
    }
    // Eatable cannot be empty here, since the test at the top let only an existing object through.
    startSequence(Eating(Eatable));
    if (mainModel) mainModel->transform().lookAt(Eatable->transform().position());
}

// Holds its own reference to the food, so a change of Eatable during the waits does not alter
// which object gets marked as eaten. It is tested again after them because the object may be gone
// by then.
Sequence GamePlay::Eating(Ref<GameObject> obj) {
    if (obj)
        if (auto* box = obj->getComponent<BoxCollider>()) box->setEnabled(false);
    setAnimBool("isEating", true);
    setUsable(EatBtn, false);
    float fill = 0;
    if (Image* img = fillOf(EatBtn)) img->setFillAmount(0);
    for (int i = 0; i < kFillSteps; ++i) {
        fill += kFillStep;
        // The image is looked up in every step, not kept across the wait, as the button may be
        // destroyed meanwhile.
        if (Image* img = fillOf(EatBtn)) img->setFillAmount(fill);
        co_await wait(kFillWait);
    }
    // Added to the 4 seconds of filling, this makes eating last about 5 seconds.
    co_await wait(1.0);
    setAnimBool("isEating", false);
    if (obj)
        if (auto* body = obj->getComponent<Rigidbody>()) {
            // From here freeOfGravity rejects this object, so a new eat request for it is ignored.
            body->useGravity = true;
            body->isKinematic = false;
        }
    setUsable(EatBtn, true);
    hide(EatBtn);
    if (Image* img = fillOf(EatBtn)) img->setFillAmount(0);
    // Stops this very sequence too; the engine ends it once it returns, and nothing follows.
    StartEating(true);
}

// ---------------------------------------------------------------- drinking

Sequence GamePlay::StartDrinking() {
    // Runs on the quest manager, so it can outlive this component: test it after every wait.
    Ref<GamePlay> self = this;
    setUsable(DrinkBtn, false);
    if (QuestManager* qm = manager()) {
        hide(qm->GameBtns);
        hide(qm->mapPnl);
        qm->TagPlayer(false);
    }
    setAnimBool("isEating", true);
    float fill = 0;
    if (Image* img = fillOf(DrinkBtn)) img->setFillAmount(0);
    for (int i = 0; i < kFillSteps; ++i) {
        fill += kFillStep;
        if (Image* img = fillOf(DrinkBtn)) img->setFillAmount(fill);
        co_await wait(kFillWait);
        // The loop holds the only wait, so no further test is needed below: the rest runs in one
        // go.
        if (!self) co_return;
    }
    heal(10, 5);
    // Same cap as for food: with a capacity of 100, 90 becomes 100, not 110.
    if (PlayerStatus* ps = PlayerStatus::ins)
        ps->CurrentDrinkStatus = std::min(ps->CurrentDrinkStatus + 20, static_cast<float>(ps->DrinkStatus));
    setAnimBool("isEating", false);
    setUsable(DrinkBtn, true);
    if (QuestManager* qm = manager()) {
        show(qm->GameBtns);
        show(qm->mapPnl);
        qm->TagPlayer(true);
    }
}

// ---------------------------------------------------------------- level-up display

Sequence GamePlay::UpgradePlayer() {
    // With all three pop-ups set they appear after 0.5, 2 and 3 seconds, the view returns at 5.5
    // and the next quest is looked for at 6. A pop-up that is not set drops its wait too, so the
    // display gets shorter.
    QuestManager* qm = manager();
    if (qm) {
        qm->inLevelUp = true;
        qm->TagPlayer(false);
        hide(qm->mapPnl);
        hide(qm->GameBtns);
        qm->TargetsAchieved = 0;
    }
    if (C_Effect) {
        show(C_Effect);
        if (Anim && !ChangeAnim.empty()) Anim->play(ChangeAnim);
    }
    // The pop-ups hide through the quest manager's TextInfo, so eating cannot leave them shown.
    auto pop = [this](const Ref<GameObject>& o, float sec) {
        show(o);
        if (QuestManager* m = manager())
            m->startSequence(m->TextInfo(o, sec));
        else
            startSequence(ObjectOnOff(o, sec));
    };
    auto popText = [&](const Ref<GameObject>& o, const char* text) {
        // Uses `o` without a test, so callers must check it after their wait, as both do below.
        if (auto* t = o->getComponentInChildren<Text>(true)) t->text = text;
        pop(o, 1.5f);
    };
    if (LevelUpPopUp) {
        co_await wait(0.5);
        // Tested a second time because the object may be destroyed during the wait.
        if (LevelUpPopUp) pop(LevelUpPopUp, 2);
    }
    if (HpEffext) {
        co_await wait(1.5);
        if (HpEffext) popText(HpEffext, "Health +5");
    }
    if (MpEffect) {
        co_await wait(1.0);
        if (MpEffect) popText(MpEffect, "Stamina +3");
    }
    // Longer than the 1.5 seconds of the text pop-ups, so the last of them is gone before the view
    // returns.
    co_await wait(2.5);
    hide(C_Effect);
    // Fetched again, as a raw pointer taken before the waits may no longer be valid.
    qm = manager();
    if (qm) {
        qm->TagPlayer(true);
        show(qm->mapPnl);
        show(qm->GameBtns);
        qm->inLevelUp = false;
    }
    co_await wait(0.5);
    if ((qm = manager())) {
        // The clan may have downed an animal in the last half second; the quest starts afresh.
        qm->TargetsAchieved = 0;
        qm->checkForQuest();
    }
}

static const bool registered = registerComponent<GamePlay>("GamePlay", [](TypeBuilder<GamePlay>& t) {
    // inAction and swiming_ are not registered: they are run-time state that the methods set
    // themselves.
    t.field("questManager", &GamePlay::questManager)
        .field("mainModel", &GamePlay::mainModel)
        .field("EatBtn", &GamePlay::EatBtn)
        .field("DrinkBtn", &GamePlay::DrinkBtn)
        .field("Eatable", &GamePlay::Eatable)
        .field("FindParticles", &GamePlay::FindParticles)
        .field("swimEffect", &GamePlay::swimEffect)
        .field("heartEffect", &GamePlay::heartEffect)
        .field("LevelUpPopUp", &GamePlay::LevelUpPopUp)
        .field("HpEffext", &GamePlay::HpEffext)
        .field("MpEffect", &GamePlay::MpEffect)
        .field("C_Effect", &GamePlay::C_Effect)
        .field("ChangeAnim", &GamePlay::ChangeAnim)
        .field("PopUpsPrefab", &GamePlay::PopUpsPrefab)
        .field("Anim", &GamePlay::Anim)
        .field("Master", &GamePlay::Master)
        .op("StartEating", &GamePlay::StartEating)
        .op("StartDrinking", &GamePlay::StartDrinking)
        .op("UpgradePlayer", &GamePlay::UpgradePlayer)
        .op("CallYourClan", &GamePlay::CallYourClan)
        .op("CallYourPet", &GamePlay::CallYourPet);
});

}  // namespace pb::game
