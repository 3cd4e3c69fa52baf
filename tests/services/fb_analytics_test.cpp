// The game's analytics component: its names, its start-up and what each operation sends.
#include "services/fb_analytics.h"

#include <gtest/gtest.h>

#include "platform/sdk/analytics.h"
#include "test_world.h"

namespace pb::game {
namespace {

// The store is declared before the service because the service is given its address, and it is
// destroyed after it.
struct AnalyticsWorld : test::TestWorld {
    AnalyticsStore store{dataDir.path() / "analytics.db", log()};
    Analytics service{engine, &store, nullptr};
    // This name hides the base's template, hence the qualified call inside. The component is
    // returned without running a frame, so a test can look at it before start-up.
    FbAnalytics& make() {
        return *test::TestWorld::make<FbAnalytics>("Analytics").getComponent<FbAnalytics>();
    }
    // Clears the static while the engine that owns the component still exists.
    ~AnalyticsWorld() { FbAnalytics::f_base = nullptr; }
};

TEST(FbAnalytics, LiveFromItsFirstFrameAndStartsTheGameOnlyOnAGoodCheck) {
    for (int status : {0, 3}) {
        SCOPED_TRACE(status);
        AnalyticsWorld w;
        // The status is set before the component exists, so its start-up check finds it already in
        // place.
        w.service.setDependencyStatus(status);
        FbAnalytics& fa = w.make();
        EXPECT_EQ(FbAnalytics::f_base, nullptr) << "empty until the first frame";
        // The field reads 7 before the check, a value neither case uses, so 0 or 3 after the
        // frames must have come from the service.
        EXPECT_EQ(fa.dependencyStatus, 7);
        w.frames(3);
        EXPECT_EQ(FbAnalytics::f_base, &fa);
        EXPECT_EQ(fa.dependencyStatus, status);
        auto events = w.store.last(10);
        if (status == 0) {
            EXPECT_TRUE(w.log().contains("All Firebase dependencies: Available"));
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].name, "game_start");
        } else {
            EXPECT_TRUE(w.log().contains("Could not resolve all Firebase dependencies: UnavilableMissing"));
            EXPECT_TRUE(events.empty()) << "no game_start after a failed check";
        }
    }
}

TEST(FbAnalytics, EachOperationSendsItsEventAndParameters) {
    AnalyticsWorld w;
    FbAnalytics& fa = w.make();
    // Start-up runs first, so game_start is stored ahead of the ten calls below and the total
    // comes to eleven.
    w.frames(2);
    fa.LogLevelSuccess("Level0", 500);
    fa.LogLevelFail("Level2", 7);
    fa.notification(3);
    fa.LogTryPurchase("Coin Hat 2");
    fa.LoginterstAdImpression("Success");
    fa.LogRewardedAdImpression("Revive");
    fa.LogNotificationClick("On Day 3");
    fa.LogGameComplete(4);
    fa.LogAdRewardPrompt("unit-1");
    fa.LogSceneStart("GamePlay");
    const auto e = w.store.last(20);
    // The loop below indexes the wanted list by position in the stored list, so a longer list must
    // stop the test here.
    ASSERT_EQ(e.size(), 11u);
    struct Want {
        const char* name;
        nlohmann::json params;
    };
    const Want want[] = {
        {"game_start", nlohmann::json::object()},
        {"level_success", {{"level_name", "Level0"}}},  // one parameter, whatever the score
        {"level_fail", {{"level_name", "Level2"}}},
        {"daily_notification", {{"day_reward", 3}}},
        {"click_item", {{"click_item", "Coin Hat 2"}}},
        {"InterstitialAd", {{"Placeholder_name", "Success"}}},
        {"RewardedAd_impression", {{"Placeholder_name", "Revive"}}},
        {"notification_click", {{"notification_click", "On Day 3"}}},
        {"game_complete", {{"number_of_correct_answers", 4}}},
        {"ad_reward_prompt", {{"ad_unit_id", "unit-1"}}},
        {"Scene_start", {{"level_name", "GamePlay"}}},
    };
    // Comparing by position checks the order of sending as well as the names and parameters.
    for (size_t i = 0; i < e.size(); ++i) {
        EXPECT_EQ(e[i].name, want[i].name) << i;
        EXPECT_EQ(e[i].params, want[i].params) << want[i].name;
    }
}

TEST(FbAnalytics, ASecondCopyFromTheMenuSceneStandsDown) {
    AnalyticsWorld w;
    FbAnalytics& first = w.make();
    w.frames(2);
    // The copy is made after the first has taken the static, and the frames that follow give it
    // time to remove itself.
    w.make();
    w.frames(3);
    EXPECT_EQ(FbAnalytics::f_base, &first);
    EXPECT_EQ(w.engine.findObjectsOfType<FbAnalytics>().size(), 1u);
    // The one stored event is the first copy's game_start, so the second copy sent none before it
    // left.
    EXPECT_EQ(w.store.last(10).size(), 1u) << "the game starts once";
}

TEST(FbAnalytics, TheCaughtExceptionIsReportedAndTheUncaughtOneEscapes) {
    AnalyticsWorld w;
    FbAnalytics& fa = w.make();
    // No frame has run in this test, so neither operation may depend on start-up. Returning
    // normally is itself part of the check.
    fa.LogCaughtException();
    EXPECT_TRUE(w.log().contains("Catching an logging an exception."));
    EXPECT_TRUE(w.log().contains("This exception should be caught"));
    EXPECT_THROW(fa.ThrowUncaughtException(), std::logic_error);
    // The call above left by throwing, so finding this line in the log shows it was written before
    // the throw.
    EXPECT_TRUE(w.log().contains("Causing a platform crash."));
}

}  // namespace
}  // namespace pb::game
