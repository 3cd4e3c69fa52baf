/*
 * Passes the delay to the engine once, in Start, so a later change of selfdestruct_in does not
 * move the destruction.
 */
#include "visual/self_destruct.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb::game {

static const bool registered = registerComponent<SelfDestruct>(
    "SelfDestruct", [](auto& t) { t.field("selfdestruct_in", &SelfDestruct::selfdestruct_in); });

void SelfDestruct::Start() {
    if (selfdestruct_in != 0) engine().destroy(gameObject(), selfdestruct_in);
}

}  // namespace pb::game
