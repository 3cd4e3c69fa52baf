#pragma once
// The game's one door to the analytics service: it owns the names of every event and parameter,
// and callers reach it through f_base, skipping the call while it is empty. It is live from its
// first frame; the service's dependency check answers later, and only a good answer logs the
// start of the game.
#include <queue>
#include <string>

#include "platform/core/component.h"

namespace pb::game {

class FbAnalytics : public Component {
  public:
    static inline FbAnalytics* f_base = nullptr;
    static inline bool firebaseInitialized = false;  // never set, as in the original service glue

    static constexpr const char* EVENT_GAME_START = "game_start";
    static constexpr const char* EVENT_Scene_START = "Scene_start";
    static constexpr const char* EVENT_LEVEL_SUCCESS = "level_success";
    static constexpr const char* EVENT_LEVEL_FAIL = "level_fail";
    static constexpr const char* EVENT_LEVEL_WRONG_ANSWER = "level_wrong_answer";
    static constexpr const char* EVENT_GAME_COMPLETE = "game_complete";
    static constexpr const char* EVENT_AD_REWARD_PROMPT = "ad_reward_prompt";
    static constexpr const char* EVENT_REWARD_AD_IMPRESSION = "RewardedAd_impression";
    static constexpr const char* EVENT_AD_Impression = "InterstitialAd";
    static constexpr const char* EVENT_IAP_CLICK = "click_item";
    static constexpr const char* EVENT_NOTIFICATION_CLICK = "notification_click";
    static constexpr const char* dailyNotification = "daily_notification";
    static constexpr const char* PARAM_AD_UNIT_ID = "ad_unit_id";
    static constexpr const char* PARAM_placeholder_Name = "Placeholder_name";
    static constexpr const char* PARAM_NUMBER_OF_CORRECT_ANSWERS = "number_of_correct_answers";
    static constexpr const char* PARAM_Day_Reward = "day";
    static constexpr const char* PARAM_ELAPSED_TIME_SEC = "elapsed_time_sec";
    static constexpr const char* PARAM_HINT_USED = "hint_used";
    static constexpr const char* PARAM_Score = "Score";
    static constexpr const char* SCREEN_MAIN = "main";
    static constexpr const char* SCREEN_GAME = "game";
    // The service's own key for a level's name.
    static constexpr const char* kLevelNameParameter = "level_name";

    // 0 is "Available"; 7 ("UnavailableOther") until the check answers.
    int dependencyStatus = 7;
    std::queue<std::string> EventQueue;  // nothing is ever queued
    static const char* dependencyStatusName(int status);

    void Start() override;
    void OnDestroy() override;

    void LogGameStart();
    void LogSceneStart(const std::string& sceneName);
    void LogLevelSuccess(const std::string& levelName, int score);
    void LogLevelFail(const std::string& levelName, int score);
    void LogLevelWrongAnswer(const std::string& levelName);
    void LogGameComplete(int correctAnswers);
    void LogAdRewardPrompt(const std::string& adUnitId);
    void LogRewardedAdImpression(const std::string& placement);
    void LoginterstAdImpression(const std::string& placement);
    // A player tried to buy something for coins.
    void LogTryPurchase(const std::string& what);
    void notification(int day);
    void LogNotificationClick(const std::string& data);
    void SetScreenName(const std::string& screen);
    // Test operations of the crash reporter. The uncaught one ends the process, as a crash does.
    void ThrowUncaughtException();
    void LogCaughtException();
    void next();

  private:
    void log(const char* event, const std::string& params);
};

}  // namespace pb::game
