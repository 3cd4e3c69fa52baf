/*
 * Makes AIfriendC known to the component registry under its name, with three content-settable
 * fields and Flinch as an operation callable by name.
 */
#include "game/combat/ai_friend_c.h"

#include "platform/core/type_builder.h"

namespace pb::game {
static const bool registered = registerComponent<AIfriendC>("AIfriendC", [](TypeBuilder<AIfriendC>& t) {
    t.field("master", &AIfriendC::master)
        .field("freeze", &AIfriendC::freeze)
        .field("useMecanim", &AIfriendC::useMecanim)
        .op("Flinch", &AIfriendC::Flinch);
});

void AIfriendC::Flinch(Vec3) {}
}  // namespace pb::game
