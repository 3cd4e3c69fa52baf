#include "game/mechanics/deactivate_after_time.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"

namespace pb::game {

static const bool registered = registerComponent<DeactivateAfterTime>(
    "DeactivateAfterTime",
    [](TypeBuilder<DeactivateAfterTime>& t) { t.field("DeactiveTime", &DeactivateAfterTime::DeactiveTime); });

void DeactivateAfterTime::Start() {
    startSequence(countDown());
}

Sequence DeactivateAfterTime::countDown() {
    // A designer value that is no time at all (negative, not a number) switches off at once.
    co_await wait(std::isnan(DeactiveTime) ? 0.0 : std::max(0.0, static_cast<double>(DeactiveTime)));
    engine().log().event(gameObject().name() + " hidden after its time");
    // Last: switching the object off ends this sequence.
    gameObject().setActive(false);
}

}  // namespace pb::game
