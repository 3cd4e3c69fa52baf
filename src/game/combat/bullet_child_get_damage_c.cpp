/*
 * Copies damage and side once, in Start, from the master's status into this object's own, so later
 * changes to the master's values don't reach it.
 */
#include "game/combat/bullet_child_get_damage_c.h"

#include "game/combat/bullet_status_c.h"
#include "platform/core/type_builder.h"

namespace pb::game {

static const bool registered = registerComponent<BulletChildGetDamageC>(
    "BulletChildGetDamageC",
    [](TypeBuilder<BulletChildGetDamageC>& t) { t.field("master", &BulletChildGetDamageC::master); });

void BulletChildGetDamageC::Start() {
    // An unset master must end here, before the lookup below dereferences it.
    if (!master) return;
    auto* from = master->getComponent<BulletStatusC>();
    auto* to = gameObject().getComponent<BulletStatusC>();
    if (!from || !to) return;
    to->totalDamage = from->totalDamage;
    to->shooterTag = from->shooterTag;
}

}  // namespace pb::game
