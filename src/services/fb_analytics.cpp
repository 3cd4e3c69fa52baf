/*
 * Writes a level success to the engine log as an event with the level name; the score is unused.
 */
#include "services/fb_analytics.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb::game {

void FbAnalytics::LogLevelSuccess(const std::string& levelName, int) {
    engine().log().event("analytics level_success " + levelName);
}

static const bool registered = registerComponent<FbAnalytics>("FbAnalytics");

}  // namespace pb::game
