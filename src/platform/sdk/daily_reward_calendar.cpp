/*
 * Decides the due prize by comparing the saved date of the last claim with today. claim relies on
 * canClaim and dueDay, then writes date and day as one group, so they cannot disagree.
 */
#include "platform/sdk/daily_reward_calendar.h"

#include <chrono>
#include <ctime>

namespace pb {

int DailyRewardCalendar::lastDay() const {
    const int d = prefs_ ? prefs_->getInt(kLastDayKey, 0) : 0;
    // A saved day outside 1 to 7 reads as 0, which dueDay treats as no earlier claim.
    return d >= 1 && d <= kDays ? d : 0;
}

bool DailyRewardCalendar::canClaim() const {
    if (!prefs_) return false;
    auto last = CalendarDate::parse(prefs_->getString(kLastDateKey, ""));
    return !last || *last != calendar_.today();
}

int DailyRewardCalendar::dueDay() const {
    if (!prefs_) return 1;
    const CalendarDate today = calendar_.today();
    auto last = CalendarDate::parse(prefs_->getString(kLastDateKey, ""));
    const int day = lastDay();
    if (!last || day == 0) return 1;
    if (*last == today) return day;
    // The remainder wraps the week: day 3 leads to 4, day 7 to 1.
    if (last->next() == today) return day % kDays + 1;
    return 1;
}

int DailyRewardCalendar::claim() {
    if (!canClaim()) return 0;
    const int day = dueDay();
    auto group = saveTogether(prefs_);
    const bool saved =
        prefs_->setString(kLastDateKey, calendar_.today().text()) && prefs_->setInt(kLastDayKey, day);
    return saved && group.commit() ? day : 0;
}

long DailyRewardCalendar::secondsToNextDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const long passed = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
    // At 23:59:50 this gives 10.
    return 24 * 3600L - passed;
}

}  // namespace pb
