/*
 * Runs a tap-to-pick attack on enemies in slowed time. GetTargets takes the player out of play and
 * shows the markers, Update turns taps into entries of EnemiesPicked, and BeginSuperAttack pays
 * for the attack and starts the Attack sequence, which kills the picks and then restores play and
 * speed. GetTarget gates the picking. noOfEnemies is both the number picked and the next slot to
 * fill, so it goes back to 0 when a round is completed or cancelled.
 */
#include "game/mechanics/hit_onpoint.h"

#include "game/combat/creatures/patrolling_ai_c.h"
#include "game/combat/player/attack_trigger_c.h"
#include "game/combat/player/player_mecanim_animation_c.h"
#include "game/combat/status_c.h"
#include "game/quests/quest_manager.h"
#include "game/quests/saved_keys.h"
#include "platform/core/engine.h"
#include "platform/core/show_hide.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/text.h"

namespace pb::game {

namespace {
constexpr const char* kAttacksKey = "S_Atk";
// Every layer but "Ignore Raycast" (2), as a pick ray with no mask means.
constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);

}  // namespace

// Without a PrefStore the default count is used and saveCount does nothing, so a changed count
// then lives only as long as this component.
void HitOnpoint::Start() {
    QM = engine().findObjectOfType<QuestManager>(true);
    PrefStore* prefs = engine().service<PrefStore>();
    AttackLeft = prefs ? prefs->getInt(kAttacksKey, keys::kDefaultS_Atk) : keys::kDefaultS_Atk;
    showCount();
}

void HitOnpoint::showCount() {
    if (AttackLeftText) AttackLeftText->text = std::to_string(AttackLeft);
}

void HitOnpoint::saveCount() {
    if (PrefStore* prefs = engine().service<PrefStore>()) prefs->setInt(kAttacksKey, AttackLeft);
}

// Counterpart of backInPlay: what is hidden and untagged here stays so until Attack, CancelAttack
// or watchVideoReward calls that method.
void HitOnpoint::outOfPlay() {
    if (!QM) return;
    hide(QM->GameBtns);
    hide(QM->mapPnl);
    QM->TagPlayer(false);
}

void HitOnpoint::backInPlay() {
    if (!QM) return;
    QM->TagPlayer(true);
    show(QM->GameBtns);
    show(QM->mapPnl);
}

void HitOnpoint::GetTargets() {
    // With no attack left only the message comes up. GetTarget and the time scale stay untouched,
    // which is why watchVideoReward can return to play without resetting the speed.
    if (AttackLeft < 1) {
        show(WatchVideoMsg);
        outOfPlay();
        return;
    }
    GetTarget = true;
    outOfPlay();
    engine().time().timeScale = kTargetingTimeScale;
    for (GameObject* enemy : engine().findGameObjectsWithTag("Enemy")) {
        auto* patrol = enemy->getComponent<PatrollingAiC>();
        if (!patrol || !patrol->Target) continue;
        engine().log().info(enemy->name());
        show(patrol->Target);
    }
}

void HitOnpoint::Update() {
    Input* input = engine().service<Input>();
    if (!input || input->touchCount() < 1) return;
    const Touch touch = input->getTouch(0);
    if (touch.phase != TouchPhase::Began || !GetTarget) return;
    Camera* cam = Camera::main(engine());
    PhysicsWorld* physics = engine().service<PhysicsWorld>();
    if (!cam || !physics) return;
    const Ray ray = cam->screenPointToRay(touch.position);
    auto found = physics->raycast(ray.origin, ray.direction, kInfinity, kDefaultRaycastLayers);
    // The ray yields a single hit, so a tap that lands on something not tagged Enemy is ignored
    // even if an enemy stands behind it.
    if (!found || !found->collider) return;
    hit = *found;
    GameObject& enemy = hit.collider->gameObject();
    if (!enemy.compareTag("Enemy")) return;
    auto* patrol = enemy.getComponent<PatrollingAiC>();
    // A picked enemy's marker is hidden, so it cannot be picked twice in one targeting.
    if (!patrol || !shown(patrol->Target)) return;
    // After four picks noOfEnemies is 4, which is above 3, so a fifth tap on a marked enemy ends
    // the picking instead of writing past the last slot. The attack button and the slow time stay
    // as they are for BeginSuperAttack.
    if (noOfEnemies > kSlots - 1) {
        EndAttack();
        return;
    }
    pick(enemy);
}

// Relies on Update having checked that the enemy has a PatrollingAiC and that a slot is free. The
// first pick goes to slot 0 and the fourth to slot 3.
void HitOnpoint::pick(GameObject& enemy) {
    auto* patrol = enemy.getComponent<PatrollingAiC>();
    EnemiesPicked[static_cast<size_t>(noOfEnemies)] = &enemy;
    engine().log().info(enemy.name());
    hide(patrol->Target);
    show(patrol->SelectedParticles);
    noOfEnemies += 1;
    if (attackBtn && !attackBtn->activeSelf()) show(attackBtn);
}

// Lowers the count without testing it, relying on GetTargets to have refused a round with fewer
// than 1 left. The count is saved before the sequence starts, so the attack stays spent even if
// the sequence never finishes.
void HitOnpoint::BeginSuperAttack() {
    show(CastEffect);
    engine().time().timeScale = kAttackTimeScale;
    AttackLeft -= 1;
    saveCount();
    hide(attackBtn);
    if (SpecialAttackPrefab)
        if (SceneLoader* loader = engine().service<SceneLoader>()) {
            // The effect is placed at the dog before it goes live and is activated, so it never
            // appears at the template's own position. A failed build is only logged, and the
            // attack goes on without the effect.
            BuildResult r = loader->buildTemplate(SpecialAttackPrefab.name, nullptr, gameObject().sceneId());
            if (r.ok()) {
                GameObject* effect = r.roots.front();
                // The effect keeps the rotation its template was made with.
                effect->transform().setPosition(transform().position());
                engine().goLive({effect});
                effect->setActive(true);
            } else {
                for (auto& e : r.errors) engine().log().error(e);
            }
        }
    auto* attack = gameObject().getComponent<AttackTriggerC>();
    auto* anim = gameObject().getComponentInChildren<PlayerMecanimAnimationC>(true);
    if (attack && anim && !attack->skill.empty()) anim->AttackAnimation(attack->skill.front().skillAnimation);
    startSequence(Attack());
}

Sequence HitOnpoint::Attack() {
    co_await wait(1.5f);
    for (const Ref<GameObject>& slot : EnemiesPicked) {
        if (!slot) continue;
        co_await wait(0.5f);
        if (!slot) continue;  // gone during the wait
        auto* stats = slot->getComponent<StatusC>();
        if (!stats || stats->dead) continue;
        engine().log().event("super attack kills " + slot->name());
        stats->dead = true;
        stats->Death();  // may destroy the enemy at once: the slot then reads null
    }
    co_await wait(1.f);
    GetTarget = false;
    backInPlay();
    showCount();
    noOfEnemies = 0;
    EndAttack();
    hide(CastEffect);
    engine().time().timeScale = 1;
}

// Ends only the picking: it clears the markers of enemies that were not picked. Time scale,
// buttons and noOfEnemies are left to the caller, as Update needs them unchanged after a fifth
// tap.
void HitOnpoint::EndAttack() {
    GetTarget = false;
    for (GameObject* enemy : engine().findGameObjectsWithTag("Enemy")) {
        auto* patrol = enemy->getComponent<PatrollingAiC>();
        if (!patrol || !shown(patrol->Target)) continue;
        engine().log().info(enemy->name());
        hide(patrol->Target);
    }
}

// Undoes what GetTargets and the picks put on screen, including the selection particles, which
// EndAttack leaves alone. AttackLeft is not touched, since only BeginSuperAttack charges for a
// round.
void HitOnpoint::CancelAttack() {
    engine().time().timeScale = 1;
    GetTarget = false;
    backInPlay();
    hide(attackBtn);
    noOfEnemies = 0;
    for (GameObject* enemy : engine().findGameObjectsWithTag("Enemy")) {
        auto* patrol = enemy->getComponent<PatrollingAiC>();
        if (!patrol) continue;
        if (shown(patrol->Target)) hide(patrol->Target);
        if (shown(patrol->SelectedParticles)) hide(patrol->SelectedParticles);
    }
}

void HitOnpoint::watchVideo() {
    watchVideoReward();
}

// Leaves the state GetTargets enters when it refuses: a count of 0 becomes 1, so the next
// GetTargets starts a round.
void HitOnpoint::watchVideoReward() {
    UpdateAttacks(1);
    backInPlay();
    if (shown(WatchVideoMsg)) hide(WatchVideoMsg);
}

void HitOnpoint::UpdateAttacks(int x) {
    AttackLeft += x;
    showCount();
    saveCount();
}

static const bool registered = registerComponent<HitOnpoint>("HitOnpoint", [](TypeBuilder<HitOnpoint>& t) {
    t.field("GetTarget", &HitOnpoint::GetTarget)
        .field("CastEffect", &HitOnpoint::CastEffect)
        .field("AttackLeft", &HitOnpoint::AttackLeft)
        .field("WatchVideoMsg", &HitOnpoint::WatchVideoMsg)
        .field("AttackLeftText", &HitOnpoint::AttackLeftText)
        .field("SpecialAttackPrefab", &HitOnpoint::SpecialAttackPrefab)
        .field("QM", &HitOnpoint::QM)
        .field("EnemiesPicked", &HitOnpoint::EnemiesPicked)
        .field("noOfEnemies", &HitOnpoint::noOfEnemies)
        .field("attackBtn", &HitOnpoint::attackBtn);
    t.op("GetTargets", &HitOnpoint::GetTargets)
        .op("BeginSuperAttack", &HitOnpoint::BeginSuperAttack)
        .op("CancelAttack", &HitOnpoint::CancelAttack)
        .op("watchVideo", &HitOnpoint::watchVideo)
        .op("watchVideoReward", &HitOnpoint::watchVideoReward)
        .op("UpdateAttacks", &HitOnpoint::UpdateAttacks)
        .op("EndAttack", &HitOnpoint::EndAttack);
});

}  // namespace pb::game
