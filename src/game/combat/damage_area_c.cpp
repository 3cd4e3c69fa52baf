/*
 * Turns a trigger entry into one OnDamage call on the entering object's own StatusC; nothing
 * repeats while it stays inside, so only a new entry hurts again.
 */
#include "game/combat/damage_area_c.h"

#include "game/combat/status_c.h"
#include "platform/core/type_builder.h"
#include "platform/physics/collider.h"

namespace pb::game {

static const bool registered = registerComponent<DamageAreaC>(
    "DamageAreaC", [](TypeBuilder<DamageAreaC>& t) { t.field("damage", &DamageAreaC::damage); });

void DamageAreaC::OnTriggerEnter(Collider& other) {
    GameObject& go = other.gameObject();
    if (!go.compareTag("Player")) return;
    if (auto* s = go.getComponent<StatusC>()) s->OnDamage(damage, static_cast<int>(Elementala::Normal));
}

}  // namespace pb::game
