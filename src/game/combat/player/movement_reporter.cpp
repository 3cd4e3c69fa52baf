/*
 * Turns each motor message into one timeline entry: the handlers pass their verb to report, which
 * adds the object's name and current position and logs the line as an engine event.
 */
#include "game/combat/player/movement_reporter.h"

#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb::game {

void MovementReporter::report(const char* what) {
    Vec3 p = transform().position();
    // snprintf stops at 95 characters, so a very long object name costs the coordinates at the end
    // and never overruns the buffer.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %s at (%.1f, %.1f, %.1f)", gameObject().name().c_str(), what, p.x, p.y,
                  p.z);
    engine().log().event(buf);
}

void MovementReporter::OnJump() {
    report("jumps");
}
void MovementReporter::OnFall() {
    report("falls");
}
void MovementReporter::OnLand() {
    report("lands");
}

static const bool registered =
    registerComponent<MovementReporter>("MovementReporter", [](TypeBuilder<MovementReporter>& t) {
        t.op("OnJump", &MovementReporter::OnJump)
            .op("OnFall", &MovementReporter::OnFall)
            .op("OnLand", &MovementReporter::OnLand);
    });

}  // namespace pb::game
