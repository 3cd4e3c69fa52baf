/*
 * Makes AIsetC known to the component registry under its name, exposing its temper, follow target,
 * animation choice and health canvas, plus Flinch by name.
 */
#include "game/combat/ai_set_c.h"

#include "platform/core/type_builder.h"

namespace pb::game {
static const bool registered = registerComponent<AIsetC>("AIsetC", [](TypeBuilder<AIsetC>& t) {
    t.field("Agressive", &AIsetC::Agressive)
        .field("followTarget", &AIsetC::followTarget)
        .field("useMecanim", &AIsetC::useMecanim)
        .field("HealthCanvas", &AIsetC::HealthCanvas)
        .op("Flinch", &AIsetC::Flinch);
});

void AIsetC::Flinch(Vec3) {}
}  // namespace pb::game
