#include "game/combat/attack_trigger_c.h"

#include "platform/core/type_builder.h"

namespace pb::game {

static const bool registered =
    registerComponent<AttackTriggerC>("AttackTriggerC", [](TypeBuilder<AttackTriggerC>& t) {
        t.field("Maincam", &AttackTriggerC::Maincam).field("OtherCam", &AttackTriggerC::OtherCam);
    });

}  // namespace pb::game
