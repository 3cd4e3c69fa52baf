#pragma once
// The attacker's side of a hit, carried by every attack object (swipe, fire ball, bite): the
// damage it deals, worked out when the attacker hands over its values, and its delivery to the
// first valid target its trigger volume touches.
//
// Contract:
// - Setting is called by the attacker right after creating the object, before its first frame.
// - Start clamps variance to 1..100 for later hand-overs and shows CastEffect.
// - OnTriggerEnter: a "Player" attack hurts objects tagged "Enemy"; an "Enemy" attack hurts
//   "Player" and "Ally". A "Player" attack touching anything else plays that object's impact
//   sound through SoundManager (when the scene has one). Every other pairing passes through untouched. The
//   target must carry a StatusC, and the object must have a Popup.
// - A non-piercing object is spent by its first hit: contacts reported later in the same physics
//   step (before the deferred destroy) are ignored, so it never hits twice.
// - The target may be destroyed by its damage (a death body): nothing of it is read afterwards
//   except through a Ref.
#include <string>
#include <utility>

#include "game/combat/status_c.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"

namespace pb::game {

class DamagePopupC;

class BulletStatusC : public Component {
  public:
    static constexpr float kHealPopupRise = 0.75f;

    int damage = 10;
    int damageMax = 20;
    int playerAttack = 5;
    int totalDamage = 0;
    int variance = 15;
    std::string shooterTag = "Player";
    Ref<GameObject> shooter;
    TemplateRef Popup;
    TemplateRef hitEffect;
    TemplateRef CastEffect;
    bool flinch = false;
    bool penetrate = false;
    AtkType AttackType = AtkType::Physic;
    int element = 0;
    int drainHp = 0;

    void Setting(int str, int mag, std::string tag, GameObject* owner);
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    const std::string& lastPopDamage() const { return popDamage; }

  private:
    void hit(GameObject& target, bool playerSide);
    void makeFlinch(const Ref<GameObject>& target, const Vec3& targetAt, bool playerSide);
    void drain();
    GameObject* spawn(const TemplateRef& t, const Vec3& at, const Quat* rotation);
    DamagePopupC* popupAt(const Vec3& at, const std::string& text);

    std::string popDamage;
    bool spent_ = false;
};

}  // namespace pb::game

namespace pb {
// Content names the attack type; StatusC itself never registers it.
template <>
struct EnumNames<game::AtkType> {
    static constexpr std::pair<game::AtkType, const char*> values[] = {{game::AtkType::Physic, "Physic"},
                                                                       {game::AtkType::Magic, "Magic"}};
};
}  // namespace pb
