#include "services/fb_analytics.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb::game {

void FbAnalytics::LogLevelSuccess(const std::string& levelName, int) {
    engine().log().event("analytics level_success " + levelName);
}

void FbAnalytics::LogTryPurchase(const std::string& what) {
    engine().log().event("analytics try_purchase " + what);
}

static const bool registered = registerComponent<FbAnalytics>("FbAnalytics");

}  // namespace pb::game
