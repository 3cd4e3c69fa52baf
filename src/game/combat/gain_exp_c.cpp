/*
 * Looks up the player once in Start and pays out at once; nothing retries, so the player must
 * already exist for the experience to arrive.
 */
#include "game/combat/gain_exp_c.h"

#include "game/combat/status_c.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb::game {

static const bool registered = registerComponent<GainEXPC>(
    "GainEXPC", [](TypeBuilder<GainEXPC>& t) { t.field("expGain", &GainEXPC::expGain); });

void GainEXPC::Start() {
    player = engine().findWithTag("Player");
    if (!player) return;
    if (auto* s = player->getComponent<StatusC>()) s->gainEXP(expGain);
}

}  // namespace pb::game
