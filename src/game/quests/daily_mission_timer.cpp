/*
 * Works out the day and the mission's stage from saved preferences. Start reads the stage and the
 * saved date, may overwrite both in memory and in the store, and sets the button last so that it
 * follows the stage after a reset. PlayDailyMission works on the store alone and leaves
 * MissionStatus as it was.
 */
#include "game/quests/daily_mission_timer.h"

#include "game/quests/saved_keys.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/button.h"

namespace pb::game {

CalendarDate DailyMissionTimer::today() {
    if (Test) {
        // A test date that fails to parse only logs a warning; control then falls through to the
        // normal day.
        if (auto d = CalendarDate::parse(TestNewDate)) return *d;
        engine().log().warning("DailyMissionTimer: test date \"" + TestNewDate +
                               "\" is not a date YYYY-MM-DD; using the calendar's");
    }
    if (Calendar* c = engine().service<Calendar>()) return c->today();
    return Calendar::localToday();
}

void DailyMissionTimer::Start() {
    PrefStore* p = engine().service<PrefStore>();
    if (!p) return;
    MissionStatus = p->getInt(keys::DM_Progress, 0);
    TodaysDate = today();
    const bool dated = p->typeOf(keys::C_Date).has_value();
    // The default is today's text, so an absent key still parses. That is why `dated` is kept
    // apart: SavedDate alone can't show that nothing was stored.
    DateInLogs = p->getString(keys::C_Date, TodaysDate.text());
    SavedDate = CalendarDate::parse(DateInLogs);
    if (dated && !SavedDate)
        engine().log().warning("saved date \"" + DateInLogs +
                               "\" of C_Date cannot be read; the daily mission resets");
    const bool tutorialDone = p->getInt(keys::Tutorial, 0) == 1;
    if (tutorialDone) {
        // No date kept yet is a day never reset, not today: otherwise a new install never resets.
        if (!dated || !SavedDate || TodaysDate > *SavedDate) {
            // A saved date one day behind gets here; an equal or later one, as after the clock is
            // set back, keeps the stage.
            MissionStatus = 0;
            p->setInt(keys::DM_Progress, 0);
            SavedDate = TodaysDate;
            p->setString(keys::C_Date, TodaysDate.text());
            engine().log().event("daily mission reset for " + TodaysDate.text());
        }
        // Stage 1 leaves the button on, so a started mission can be entered again.
        if (DailyMissionButton) DailyMissionButton->interactable = MissionStatus != 2;
    } else if (DailyMissionButton) {
        DailyMissionButton->interactable = false;
    }
}

void DailyMissionTimer::PlayDailyMission() {
    PrefStore* p = engine().service<PrefStore>();
    if (!p) return;
    const int mission = p->getInt(keys::Current_DM, 0);
    // Accepted values are 0 to 5; -1 or 6 becomes 0. The log line adds 1, so it names missions 1
    // to 6.
    p->setInt(keys::Current_DM, mission >= 0 && mission < 6 ? mission : 0);
    p->setInt(keys::DM_Progress, 1);
    engine().log().event("daily mission " + std::to_string(p->getInt(keys::Current_DM, 0) + 1) + " started");
    if (SceneControl* s = engine().scenes()) s->loadScene("Loading");
}

static const bool registered =
    registerComponent<DailyMissionTimer>("DailyMissionTimer", [](TypeBuilder<DailyMissionTimer>& t) {
        t.field("DailyMissionButton", &DailyMissionTimer::DailyMissionButton)
            .field("Test", &DailyMissionTimer::Test)
            .field("TestNewDate", &DailyMissionTimer::TestNewDate);
        t.op("PlayDailyMission", &DailyMissionTimer::PlayDailyMission);
    });

}  // namespace pb::game
