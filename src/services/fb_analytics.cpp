/*
 * Turns moments in the game into named analytics events for the Analytics service, or for the
 * engine's event log when no such service exists. Start claims the shared f_base for the first
 * instance and asks the service for its dependency check; the callback stores the status and, on
 * 0, logs the start of the game. The event methods all go through send, which neither reads
 * dependencyStatus nor waits for the check. OnDestroy gives f_base up again.
 */
#include "services/fb_analytics.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/sdk/analytics.h"

namespace pb::game {
namespace {

// Looks the service up on each call, so no pointer to it is kept. Without one only the event's
// name is logged and the parameters are dropped: a failed level leaves "analytics level_fail".
void send(Component& c, const char* event, nlohmann::json params = nlohmann::json::object()) {
    if (auto* a = c.engine().service<Analytics>())
        a->logEvent(event, params);
    else
        c.engine().log().event(std::string("analytics ") + event);
}

}  // namespace

// The table's order is the numbering of the statuses: 0 gives "Available", while -1 or 9 falls
// outside 0 to 7 and gives "UnavailableOther". The table is static, so the returned pointer stays
// valid.
const char* FbAnalytics::dependencyStatusName(int status) {
    static const char* const names[] = {
        "Available",           "UnavailableDisabled",   "UnavailableInvalid",
        "UnavilableMissing",   "UnavailablePermission", "UnavailableUpdaterequired",
        "UnavailableUpdating", "UnavailableOther"};
    return status >= 0 && status < 8 ? names[status] : "UnavailableOther";
}

void FbAnalytics::Start() {
    // The first scene comes back whenever the player returns to the menu; its copy would start
    // the game once more and report every event twice.
    if (f_base && f_base != this) {
        // Returns before f_base is touched, so the first instance stays the one that callers
        // reach.
        engine().destroy(gameObject());
        return;
    }
    // Set before the service is looked up: with no service, callers still get through and their
    // events go to the log.
    f_base = this;
    auto* service = engine().service<Analytics>();
    if (!service) {
        engine().log().error(std::string("Could not resolve all Firebase dependencies: ") +
                             dependencyStatusName(7));
        return;
    }
    // The answer may come after this component is gone, so the callback holds a Ref and tests it
    // instead of using a bare this.
    Ref<FbAnalytics> self = this;
    service->checkDependencies([self](int status) {
        if (!self) return;
        FbAnalytics& me = *self;
        // Stored before the test, so a failed check can be read from dependencyStatus as well.
        me.dependencyStatus = status;
        if (status != 0) {
            me.engine().log().error(std::string("Could not resolve all Firebase dependencies: ") +
                                    dependencyStatusName(status));
            return;
        }
        me.engine().log().info(std::string("All Firebase dependencies: ") + dependencyStatusName(status));
        me.LogGameStart();
    });
}

void FbAnalytics::OnDestroy() {
    // A duplicate destroyed by Start also ends up here; the comparison keeps it from clearing the
    // first instance's pointer.
    if (f_base == this) f_base = nullptr;
}

void FbAnalytics::LogGameStart() {
    send(*this, EVENT_GAME_START);
}
void FbAnalytics::LogSceneStart(const std::string& sceneName) {
    send(*this, EVENT_Scene_START, {{kLevelNameParameter, sceneName}});
}
// The score is not sent: one parameter whatever the score.
void FbAnalytics::LogLevelSuccess(const std::string& levelName, int) {
    send(*this, EVENT_LEVEL_SUCCESS, {{kLevelNameParameter, levelName}});
}
// Takes a score to match LogLevelSuccess and ignores it in the same way.
void FbAnalytics::LogLevelFail(const std::string& levelName, int) {
    send(*this, EVENT_LEVEL_FAIL, {{kLevelNameParameter, levelName}});
}
void FbAnalytics::LogLevelWrongAnswer(const std::string& levelName) {
    send(*this, EVENT_LEVEL_WRONG_ANSWER, {{kLevelNameParameter, levelName}});
}
void FbAnalytics::LogGameComplete(int correctAnswers) {
    send(*this, EVENT_GAME_COMPLETE, {{PARAM_NUMBER_OF_CORRECT_ANSWERS, correctAnswers}});
}
void FbAnalytics::LogAdRewardPrompt(const std::string& adUnitId) {
    send(*this, EVENT_AD_REWARD_PROMPT, {{PARAM_AD_UNIT_ID, adUnitId}});
}
void FbAnalytics::LogRewardedAdImpression(const std::string& placement) {
    send(*this, EVENT_REWARD_AD_IMPRESSION, {{PARAM_placeholder_Name, placement}});
}
// Shares its parameter key with the rewarded impression, so only the event name tells the two
// apart.
void FbAnalytics::LoginterstAdImpression(const std::string& placement) {
    send(*this, EVENT_AD_Impression, {{PARAM_placeholder_Name, placement}});
}
void FbAnalytics::LogTryPurchase(const std::string& what) {
    // The event's name is also the parameter's key: "hat" is sent as click_item with click_item =
    // "hat".
    send(*this, EVENT_IAP_CLICK, {{EVENT_IAP_CLICK, what}});
}
// Logged under "day_reward", not PARAM_Day_Reward.
void FbAnalytics::notification(int day) {
    send(*this, dailyNotification, {{"day_reward", day}});
}
void FbAnalytics::LogNotificationClick(const std::string& data) {
    send(*this, EVENT_NOTIFICATION_CLICK, {{EVENT_NOTIFICATION_CLICK, data}});
}
// Unlike the events, this has no fallback to the log: without a service the name is dropped.
void FbAnalytics::SetScreenName(const std::string& screen) {
    if (auto* a = engine().service<Analytics>()) a->setScreenName(screen);
}

void FbAnalytics::ThrowUncaughtException() {
    engine().log().info("Causing a platform crash.");
    throw std::logic_error("Uncaught exception created from UI.");
}

// Throws and catches within the one call, so the caller sees nothing and the text ends up in a
// warning.
void FbAnalytics::LogCaughtException() {
    engine().log().info("Catching an logging an exception.");
    try {
        throw std::logic_error("This exception should be caught");
    } catch (const std::logic_error& e) {
        engine().log().warning(std::string("crash reporter: non-fatal exception: ") + e.what());
    }
}

// Does nothing when the engine has no scene manager.
void FbAnalytics::next() {
    if (auto* scenes = engine().scenes()) scenes->loadScene(1);
}

// Runs during static initialisation and makes these methods callable by name. LogLevelSuccess,
// LogLevelFail and LogTryPurchase are not in the list, so they can be reached only from C++.
static const bool registered = registerComponent<FbAnalytics>("FbAnalytics", [](TypeBuilder<FbAnalytics>& t) {
    t.op("LogGameStart", &FbAnalytics::LogGameStart)
        .op("LogSceneStart", &FbAnalytics::LogSceneStart)
        .op("LogLevelWrongAnswer", &FbAnalytics::LogLevelWrongAnswer)
        .op("LogGameComplete", &FbAnalytics::LogGameComplete)
        .op("LogAdRewardPrompt", &FbAnalytics::LogAdRewardPrompt)
        .op("LogRewardedAdImpression", &FbAnalytics::LogRewardedAdImpression)
        .op("LoginterstAdImpression", &FbAnalytics::LoginterstAdImpression)
        .op("notification", &FbAnalytics::notification)
        .op("LogNotificationClick", &FbAnalytics::LogNotificationClick)
        .op("SetScreenName", &FbAnalytics::SetScreenName)
        .op("LogCaughtException", &FbAnalytics::LogCaughtException)
        .op("ThrowUncaughtException", &FbAnalytics::ThrowUncaughtException)
        .op("next", &FbAnalytics::next);
});

}  // namespace pb::game
