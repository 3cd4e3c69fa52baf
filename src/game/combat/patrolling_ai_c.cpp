/*
 * Makes the speeds, durations, ai link, Run flag and selection objects of PatrollingAiC settable
 * by name. Other members, such as state, Duration and wait, are not listed, so the type registry
 * does not know them.
 */
#include "game/combat/patrolling_ai_c.h"

#include "game/combat/ai_set_c.h"
#include "platform/core/type_builder.h"

namespace pb::game {

static const bool registered =
    registerComponent<PatrollingAiC>("PatrollingAiC", [](TypeBuilder<PatrollingAiC>& t) {
        t.field("walkSpeed", &PatrollingAiC::walkSpeed)
            .field("runSpeed", &PatrollingAiC::runSpeed)
            .field("speed", &PatrollingAiC::speed)
            .field("ai", &PatrollingAiC::ai)
            .field("idleDuration", &PatrollingAiC::idleDuration)
            .field("moveDuration", &PatrollingAiC::moveDuration)
            .field("Run", &PatrollingAiC::Run)
            .field("Target", &PatrollingAiC::Target)
            .field("SelectedParticles", &PatrollingAiC::SelectedParticles);
    });

}  // namespace pb::game
