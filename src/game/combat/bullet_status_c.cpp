#include "game/combat/bullet_status_c.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "game/combat/creatures/ai_friend_c.h"
#include "game/combat/damage_popup_c.h"
#include "game/combat/player/attack_trigger_c.h"
#include "game/combat/show_enemy_health_c.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_loader.h"
#include "services/sound_manager.h"

namespace pb::game {

static const bool registered =
    registerComponent<BulletStatusC>("BulletStatusC", [](TypeBuilder<BulletStatusC>& t) {
        t.field("damage", &BulletStatusC::damage)
            .field("damageMax", &BulletStatusC::damageMax)
            .field("playerAttack", &BulletStatusC::playerAttack)
            .field("totalDamage", &BulletStatusC::totalDamage)
            .field("variance", &BulletStatusC::variance)
            .field("shooterTag", &BulletStatusC::shooterTag)
            .field("shooter", &BulletStatusC::shooter)
            .field("Popup", &BulletStatusC::Popup)
            .field("hitEffect", &BulletStatusC::hitEffect)
            .field("CastEffect", &BulletStatusC::CastEffect)
            .field("flinch", &BulletStatusC::flinch)
            .field("penetrate", &BulletStatusC::penetrate)
            .field("AttackType", &BulletStatusC::AttackType)
            .field("element", &BulletStatusC::element)
            .field("drainHp", &BulletStatusC::drainHp);
    });

void BulletStatusC::Setting(int str, int mag, std::string tag, GameObject* owner) {
    shooterTag = std::move(tag);
    shooter = owner;
    playerAttack = AttackType == AtkType::Physic ? str : mag;
    Random& rnd = engine().random();
    const int base = rnd.range(damage, damageMax);
    const int factor = rnd.range(100 - variance, 100 + variance);
    // Variance 0 leaves an empty factor range, which the random source answers with its lower
    // bound: exactly 100.
    totalDamage = static_cast<int>(static_cast<int64_t>(factor) * (playerAttack + base) / 100);
}

void BulletStatusC::Start() {
    variance = std::clamp(variance, 1, 100);
    if (CastEffect) spawn(CastEffect, transform().position(), nullptr);
}

void BulletStatusC::OnTriggerEnter(Collider& other) {
    if (spent_) return;
    GameObject& target = other.gameObject();
    if (shooterTag == "Player" && target.compareTag("Enemy")) {
        hit(target, true);
    } else if (shooterTag == "Player") {
        // A bite or swipe on a prop sounds of what the prop is made of.
        if (SoundManager::ins && &target != shooter.get()) SoundManager::ins->PlaySound(target.name());
    } else if (shooterTag == "Enemy" && (target.compareTag("Player") || target.compareTag("Ally"))) {
        hit(target, false);
    }
}

void BulletStatusC::hit(GameObject& target, bool playerSide) {
    auto* status = target.getComponent<StatusC>();
    if (!status) {
        engine().log().error("BulletStatusC: target " + target.name() + " has no StatusC");
        return;
    }
    // The damage may destroy the target (a death body takes its place), so everything read from
    // it afterwards is taken now.
    Ref<GameObject> targetRef = &target;
    const Vec3 targetAt = target.transform().position();
    const int capacity = status->maxHealth;
    const std::string targetName = target.name();

    DamagePopupC* pop = playerSide ? popupAt(targetAt, "") : nullptr;
    popDamage = AttackType == AtkType::Physic ? status->OnDamage(totalDamage, element)
                                              : status->OnMagicDamage(totalDamage, element);
    // The headless timeline shows every hit as the pop-up would.
    engine().log().event((shooter ? shooter->name() : gameObject().name()) + " hits " + targetName + ": " +
                         popDamage);
    if (playerSide) {
        if (shooter) {
            if (auto* display = shooter->getComponent<ShowEnemyHealthC>())
                display->GetHP(capacity, targetRef.get(), targetName);
        }
        if (pop) pop->damage = popDamage;
    } else {
        popupAt(transform().position(), popDamage);
    }
    if (hitEffect) {
        const Quat rot = transform().rotation();
        spawn(hitEffect, transform().position(), &rot);
    }
    if (flinch) makeFlinch(targetRef, targetAt, playerSide);
    drain();
    if (!penetrate) {
        spent_ = true;
        engine().destroy(gameObject());
    }
}

void BulletStatusC::makeFlinch(const Ref<GameObject>& target, const Vec3& targetAt, bool playerSide) {
    // The damage may have killed and removed the target: a body that is gone has nothing to flinch.
    if (!target) return;
    const Vec3 dir = (targetAt - transform().position()).normalized();
    GameObject& go = *target;
    // The message reaches the enemy AI's and the player controller's own Flinch by name, so it is
    // the one call: calling them directly as well would make every hit hurt twice.
    if (!playerSide && go.compareTag("Ally")) {
        // A switched-off ally (frozen out of play, or dead) does not react.
        if (auto* ally = go.getComponent<AIfriendC>(); ally && !ally->enabled()) {
            if (auto* attack = go.getComponent<AttackTriggerC>()) attack->Flinch(dir);
            return;
        }
    }
    engine().sendMessage(go, "Flinch", dir);
}

void BulletStatusC::drain() {
    if (drainHp <= 0 || !shooter) return;
    if (popDamage == "Miss" || popDamage == "Evaded" || popDamage == "Guard" || popDamage == "Invulnerable")
        return;
    int n = 0;
    const char* end = popDamage.data() + popDamage.size();
    auto [ptr, ec] = std::from_chars(popDamage.data(), end, n);
    // Any other text is no amount of damage: nothing to drain from it.
    if (ec != std::errc() || ptr != end) return;
    const int64_t product = static_cast<int64_t>(drainHp) * n;
    const int heal = product < 100 ? 1 : static_cast<int>(product / 100);
    const Vec3 at = shooter->transform().position() + Vec3{0, kHealPopupRise, 0};
    if (DamagePopupC* pop = popupAt(at, std::to_string(heal))) pop->fontStyle.textColor = {0, 1, 0};
    if (auto* s = shooter->getComponent<StatusC>()) s->Heal(heal, 0);
}

GameObject* BulletStatusC::spawn(const TemplateRef& t, const Vec3& at, const Quat* rotation) {
    SceneLoader* loader = engine().service<SceneLoader>();
    if (!t || !loader) return nullptr;
    // An effect without a given rotation keeps its template's own.
    SpawnAt where{at, std::nullopt, nullptr, gameObject().sceneId()};
    if (rotation) where.rotation = *rotation;
    return loader->spawn(t, where);
}

DamagePopupC* BulletStatusC::popupAt(const Vec3& at, const std::string& text) {
    const Quat rot = transform().rotation();
    GameObject* go = spawn(Popup, at, &rot);
    auto* pop = go ? go->getComponent<DamagePopupC>() : nullptr;
    if (pop) pop->damage = text;
    return pop;
}

}  // namespace pb::game
