#pragma once
// The seven-day daily-reward calendar: which day's prize is due, whether it can be claimed today,
// and the time left until the next one. A prize can be claimed once a calendar day; claiming on
// the day after the last claim moves on to the next day of the seven, and after day seven the
// calendar starts again at day one. A day missed starts it again at day one too, and so does a
// last claim dated after today (a clock set back), so a changed clock never locks the calendar.
// The state is two saved values, written together.
#include <string>

#include "platform/core/calendar.h"
#include "platform/storage/pref_store.h"

namespace pb {

class DailyRewardCalendar {
  public:
    static constexpr int kDays = 7;
    static constexpr const char* kLastDateKey = "DailyRewardLastDate";
    static constexpr const char* kLastDayKey = "DailyRewardDay";

    // `prefs` may be null (a world without a save): nothing is ever claimed then.
    DailyRewardCalendar(PrefStore* prefs, const Calendar& calendar) : prefs_(prefs), calendar_(calendar) {}

    bool canClaim() const;
    // The day (1 to 7) a claim today takes; the day claimed today when it has been.
    int dueDay() const;
    // Claims today's prize and gives its day, or 0 when it was claimed today already or cannot be
    // saved.
    int claim();
    // Whole seconds until the local clock's next midnight, for the countdown.
    static long secondsToNextDay();

  private:
    int lastDay() const;
    PrefStore* prefs_;
    const Calendar& calendar_;
};

}  // namespace pb
