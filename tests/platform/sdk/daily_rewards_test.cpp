// The seven-day calendar, the notification schedule and the version check.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/net/web_client.h"
#include "platform/sdk/app_update.h"
#include "platform/sdk/daily_reward_calendar.h"
#include "platform/sdk/notifications.h"
#include "platform/storage/database.h"
#include "platform/storage/pref_store.h"
#include "test_world.h"

namespace pb {
namespace {

using namespace std::chrono_literals;

// Keeps to one month, so the difference between two numbers is the difference in days.
CalendarDate day(int d) {
    return CalendarDate{2027, 1, d};
}

TEST(DailyRewardCalendar, ClaimsOnceADayAndMovesOnOnlyOnTheNextDay) {
    test::TestWorld w;
    Database db(w.dataDir.path() / "prefs.db", w.log());
    PrefStore prefs(db);
    Calendar cal;
    DailyRewardCalendar c(&prefs, cal);
    // (date, claims expected that day): a week and a day in a row, a missed day, a clock set back.
    struct Step {
        int date;
        int claimed;
    };
    // The steps share one stored state, so each depends on those before it. Day 8 follows 7 and
    // wraps to reward 1; 11 comes two days after 9, so the row starts again at 1 and 12 gives 2; 5
    // is not the day after 12, so it starts at 1 as well.
    const Step steps[] = {{1, 1},  {2, 2}, {3, 3}, {4, 4}, {5, 5},
                          {6, 6},  {7, 7}, {8, 1}, {9, 2}, {11, 1},  // day 10 missed
                          {12, 2}, {5, 1}};  // the clock set back to before the last claim
    for (const Step& s : steps) {
        SCOPED_TRACE(s.date);
        cal.setDate(day(s.date));
        EXPECT_TRUE(c.canClaim());
        // Asking for the due day must not use up the claim, which comes right after.
        EXPECT_EQ(c.dueDay(), s.claimed);
        EXPECT_EQ(c.claim(), s.claimed);
        EXPECT_FALSE(c.canClaim());
        EXPECT_EQ(c.claim(), 0) << "once a day";
        EXPECT_EQ(c.dueDay(), s.claimed) << "the day claimed stays shown";
    }
    // Without a store there is nowhere to remember a claim, so none is offered and claim() returns
    // 0, as it does for a second claim on one day.
    DailyRewardCalendar none(nullptr, cal);
    EXPECT_FALSE(none.canClaim());
    EXPECT_EQ(none.claim(), 0);
    // Static and given no calendar, so the dates set above do not reach it and only the range 1 to
    // 86400 is checked.
    const long left = DailyRewardCalendar::secondsToNextDay();
    EXPECT_GT(left, 0);
    EXPECT_LE(left, 24 * 3600);
}

TEST(Notifications, DueWhileRunningIsShownAndDueWhileClosedOpensTheNextRun) {
    test::TestWorld w;
    const auto file = w.dataDir.path() / "notifications.json";
    // Both runs read this variable through their lambdas, so the test moves time by adding seconds
    // and never waits.
    int64_t now = 1'000'000;
    {
        Notifications n(w.engine, file, [&] { return now; });
        EXPECT_TRUE(n.openedFromData().empty());
        // The last argument is the delay in seconds, so these two fall due at 1000060 and 1086400.
        n.send({"Pawbound", "Day 2's prize", "", "icon_0", "On Day 1", 0}, 60);
        n.send({"Pawbound", "Tomorrow", "", "icon_0", "On Day 2", 0}, 86400);
        w.frames(2);
        EXPECT_EQ(n.scheduled().size(), 2u);
        // Lands exactly on the first due time: a notification is due at that second, not just
        // after it.
        now += 60;
        w.frames(1);
        EXPECT_TRUE(w.log().containsEvent("notification due: Pawbound: Day 2's prize"));
        EXPECT_EQ(n.scheduled().size(), 1u);
        // Writes out the notification that is left; the next object learns of it from the file.
        n.flush();
    }
    // The clock now reads 1086460, a minute past the second due time.
    now += 86400;
    Notifications again(w.engine, file, [&] { return now; });
    EXPECT_EQ(again.openedFromData(), "On Day 2") << "it fell due while the game was closed";
    EXPECT_TRUE(again.scheduled().empty());
}

TEST(Notifications, AScheduleThatCannotBeReadIsKeptAsideAndSaid) {
    test::TestWorld w;
    const auto file = w.dataDir.path() / "notifications.json";
    // This is valid JSON with the right outer shape, but the due time is text, so the fault shows
    // only when the entry itself is read.
    std::ofstream(file) << "[{\"dueAt\": \"soon\"}]";
    Notifications n(w.engine, file);
    EXPECT_TRUE(n.scheduled().empty());
    EXPECT_TRUE(std::filesystem::exists(w.dataDir.path() / "notifications.json.damaged-1"));
    EXPECT_TRUE(w.log().contains("not a notification schedule; kept aside"));
}

TEST(AppUpdate, VersionsCompareByTheirNumbers) {
    struct Case {
        const char* candidate;
        const char* current;
        bool newer;
    };
    // As text "0.1.10" would sort before "0.1.9"; as numbers 10 is above 9. A missing last part
    // does not make 0.1 differ in favour of either side here, and a candidate with a part that is
    // not a plain number is not newer.
    for (const Case& c :
         {Case{"0.2.0", "0.1.0", true}, Case{"0.1.10", "0.1.9", true}, Case{"1", "0.9.9", true},
          Case{"0.1", "0.1.0", false}, Case{"0.1.0", "0.1.0", false}, Case{"0.0.9", "0.1.0", false},
          Case{"0.2.x", "0.1.0", false}, Case{"", "0.1.0", false}, Case{"-1", "0.1.0", false}})
        EXPECT_EQ(newerVersion(c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
}

TEST(AppUpdate, TheFeedSaysWhetherANewerVersionExistsAndAFaultyOneFails) {
    httplib::Server server;
    server.Get("/newer", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"version": "0.2.0", "url": "https://example.org/pawbound"})", "application/json");
    });
    server.Get("/same", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"version": "0.1.0"})", "application/json");
    });
    // Answers with success but a body that is not JSON, so the failure has to come from reading
    // the body.
    server.Get("/html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>captive portal</html>", "text/html");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread t([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);
    test::TestWorld w;
    WebClient web(w.engine.mainThreadQueueRef());
    struct Case {
        const char* path;
        bool ok, available;
    };
    for (const Case& c : {Case{"/newer", true, true}, Case{"/same", true, false}, Case{"/html", false, false},
                          Case{"", false, false}}) {
        SCOPED_TRACE(c.path);
        // The empty path gives a service with no address; it must still call back, with an error,
        // instead of leaving the caller waiting.
        const std::string url = *c.path ? "http://127.0.0.1:" + std::to_string(port) + c.path : "";
        AppUpdateService s(w.engine.mainThreadQueueRef(), &web, url, "0.1.0");
        std::optional<AppUpdateInfo> got;
        s.requestInfo([&](const AppUpdateInfo& i) { got = i; });
        ASSERT_TRUE(w.framesUntil([&] { return got.has_value(); }));
        EXPECT_EQ(got->ok, c.ok) << got->error;
        EXPECT_EQ(got->available, c.available);
        if (!c.ok) {
            EXPECT_FALSE(got->error.empty());
        }
    }
    // stop() makes listen_after_bind return; without it the join would wait for ever.
    server.stop();
    t.join();
}

}  // namespace
}  // namespace pb
