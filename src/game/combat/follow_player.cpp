/*
 * Registers FollowPlayer under its name with three settable fields; no behaviour of its own is
 * defined here.
 */
#include "game/combat/follow_player.h"

#include "platform/core/type_builder.h"

namespace pb::game {
static const bool registered =
    registerComponent<FollowPlayer>("FollowPlayer", [](TypeBuilder<FollowPlayer>& t) {
        t.field("master", &FollowPlayer::master)
            .field("isMate", &FollowPlayer::isMate)
            .field("freeze", &FollowPlayer::freeze);
    });
}  // namespace pb::game
