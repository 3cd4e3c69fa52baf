/*
 * Writes a health fraction to a fill image after the frame's updates, looking up the StatusC on
 * each call instead of holding a pointer to it.
 */
#include "game/combat/creature_health_bar.h"

#include "game/combat/status_c.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/ui/image.h"

namespace pb::game {

static const bool registered = registerComponent<CreatureHealthBar>(
    "CreatureHealthBar", [](TypeBuilder<CreatureHealthBar>& t) { t.field("bar", &CreatureHealthBar::bar); });

void CreatureHealthBar::LateUpdate() {
    const StatusC* s = gameObject().getComponentInParent<StatusC>();
    if (!s || !bar) return;
    // Both integers are cast first: 30 of 40 gives 0.75, where integer division would give 0.
    bar->setFillAmount(s->maxHealth > 0 ? static_cast<float>(s->health) / static_cast<float>(s->maxHealth)
                                        : 0.f);
}

}  // namespace pb::game
