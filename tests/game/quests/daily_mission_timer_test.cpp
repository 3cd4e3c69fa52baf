#include "game/quests/daily_mission_timer.h"

#include <gtest/gtest.h>

#include "platform/core/calendar.h"
#include "platform/ui/button.h"
#include "quest_world.h"

namespace pb::game {
namespace {

// The main menu's daily-mission button over the saved state, on a day the test chooses.
struct Menu : test::QuestWorld {
    Calendar calendar{[] { return CalendarDate{2026, 12, 26}; }};
    Menu() { engine.setService<Calendar>(&calendar); }

    // One visit of the main menu: a fresh button and timer, their first frame, then they go.
    Button& visit() {
        if (menu) engine.destroyImmediate(*menu);
        menu = &engine.createObject("Menu");
        Button& b = menu->addComponent<Button>();
        auto& t = menu->addComponent<DailyMissionTimer>();
        t.DailyMissionButton = &b;
        timer = &t;
        frames(1);
        return b;
    }
    void day(const char* text) { calendar.setDate(*CalendarDate::parse(text)); }

    GameObject* menu = nullptr;
    DailyMissionTimer* timer = nullptr;
};

TEST(CalendarDate, ParsesOnlyRealDaysAndStepsAcrossMonthsAndYears) {
    EXPECT_EQ(CalendarDate::parse("2028-02-29")->text(), "2028-02-29");
    for (const char* bad : {"2027-02-29", "2026-13-01", "2026-00-10", "2026-1-01", "26-01-01", "2026-01-01x",
                            "", "2026/01/01", "0000-01-01", "+026-01-01"})
        EXPECT_FALSE(CalendarDate::parse(bad)) << bad;
    EXPECT_EQ(CalendarDate::parse("2026-12-31")->next().text(), "2027-01-01");
    EXPECT_EQ(CalendarDate::parse("2028-02-28")->next().text(), "2028-02-29");
    EXPECT_EQ(CalendarDate::parse("2026-04-30")->next().text(), "2026-05-01");
    Calendar local;
    EXPECT_EQ(local.today(), Calendar::localToday());
}

TEST(DailyMissionTimer, TutorialNotDoneKeepsTheButtonOffWhateverTheDate) {
    Menu m;
    m.prefs.setString("C_Date", "2026-12-20");
    m.prefs.setInt("DM_Progress", 1);
    EXPECT_FALSE(m.visit().interactable);
    EXPECT_EQ(m.prefs.getString("C_Date"), "2026-12-20");
    EXPECT_EQ(m.prefs.getInt("DM_Progress"), 1);
}

// A new install has no date kept: its first visit is a reset, or the mission never would reset.
TEST(DailyMissionTimer, NewInstallResetsAndKeepsToday) {
    Menu m;
    m.prefs.setInt("Tutorial", 1);
    EXPECT_TRUE(m.visit().interactable);
    EXPECT_EQ(m.prefs.getString("C_Date"), "2026-12-26");
    EXPECT_EQ(m.prefs.getInt("DM_Progress", -1), 0);
    m.prefs.setInt("DM_Progress", 1);
    m.day("2026-12-27");
    m.visit();
    EXPECT_EQ(m.prefs.getInt("DM_Progress"), 0) << "the next day resets";
}

TEST(DailyMissionTimer, ResetsOncePerNewDay) {
    struct Case {
        const char* saved;
        const char* today;
        bool resets;
    } cases[] = {
        {"2026-12-25", "2026-12-26", true},   // just past midnight
        {"2026-12-26", "2026-12-26", false},  // the same day
        {"2026-12-20", "2026-12-26", true},   // several days away
        {"2026-12-31", "2027-01-01", true},   // over the new year
        {"2026-12-27", "2026-12-26", false},  // a clock set back a day
        {"yesterday", "2026-12-26", true},    // unreadable: a warning and a reset
    };
    for (const auto& c : cases) {
        Menu m;
        m.prefs.setInt("Tutorial", 1);
        m.prefs.setInt("DM_Progress", 1);
        m.prefs.setString("C_Date", c.saved);
        m.day(c.today);
        m.visit();
        EXPECT_EQ(m.prefs.getInt("DM_Progress"), c.resets ? 0 : 1) << c.saved << " " << c.today;
        EXPECT_EQ(m.prefs.getString("C_Date"), c.resets ? c.today : c.saved) << c.saved;
        EXPECT_EQ(m.timer->MissionStatus, c.resets ? 0 : 1);
        // A second visit the same day changes nothing.
        m.prefs.setInt("DM_Progress", 1);
        m.visit();
        EXPECT_EQ(m.prefs.getInt("DM_Progress"), 1) << c.saved;
    }
}

TEST(DailyMissionTimer, WonMissionKeepsTheButtonOffUntilTomorrow) {
    Menu m;
    m.prefs.setInt("Tutorial", 1);
    m.visit();
    m.prefs.setInt("DM_Progress", 2);
    EXPECT_FALSE(m.visit().interactable);
    m.day("2026-12-27");
    EXPECT_TRUE(m.visit().interactable);
    EXPECT_EQ(m.prefs.getInt("DM_Progress"), 0);
    // Three days on, still one reset.
    m.prefs.setInt("DM_Progress", 2);
    m.day("2026-12-30");
    EXPECT_TRUE(m.visit().interactable);
}

TEST(DailyMissionTimer, TestModeTakesItsOwnDate) {
    Menu m;
    m.prefs.setInt("Tutorial", 1);
    m.prefs.setString("C_Date", "2026-12-26");
    m.prefs.setInt("DM_Progress", 1);
    GameObject& go = m.engine.createDetached("Menu", nullptr, m.engine.activeSceneId());
    auto& t = go.addComponent<DailyMissionTimer>();
    t.Test = true;
    t.TestNewDate = "2027-03-01";
    m.engine.goLive({&go});
    m.frames(1);
    EXPECT_EQ(m.prefs.getString("C_Date"), "2027-03-01");
}

TEST(DailyMissionTimer, PlayKeepsTheMissionIndexInRangeAndOpensLoading) {
    for (auto [stored, kept] : {std::pair{3, 3}, {5, 5}, {6, 0}, {7, 0}, {-2, 0}}) {
        Menu m;
        m.prefs.setInt("Current_DM", stored);
        m.visit();
        m.timer->PlayDailyMission();
        EXPECT_EQ(m.prefs.getInt("Current_DM"), kept) << stored;
        EXPECT_EQ(m.prefs.getInt("DM_Progress"), 1);
        EXPECT_EQ(m.scenes.requests.back(), "Loading");
    }
}

}  // namespace
}  // namespace pb::game
