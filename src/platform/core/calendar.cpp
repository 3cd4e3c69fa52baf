/*
 * Checks, formats and steps calendar dates and reads the local day from the system clock; parse
 * and next share the month lengths of daysIn, which needs a month from 1 to 12.
 */
#include "platform/core/calendar.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace pb {
namespace {

// Century years count only when 400 divides them: 2000 is a leap year, 1900 is not.
bool leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysIn(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

bool digits(std::string_view s, int& out) {
    // from_chars would accept a minus sign, so the characters are checked first.
    for (char c : s)
        if (c < '0' || c > '9') return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::string CalendarDate::text() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

std::optional<CalendarDate> CalendarDate::parse(std::string_view t) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    CalendarDate d;
    if (!digits(t.substr(0, 4), d.year) || !digits(t.substr(5, 2), d.month) || !digits(t.substr(8, 2), d.day))
        return std::nullopt;
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysIn(d.year, d.month))
        return std::nullopt;
    return d;
}

CalendarDate CalendarDate::next() const {
    CalendarDate d = *this;
    // 2023-12-31 becomes day 32, then month 13, and ends as 2024-01-01.
    if (++d.day > daysIn(d.year, d.month)) {
        d.day = 1;
        if (++d.month > 12) {
            d.month = 1;
            ++d.year;
        }
    }
    return d;
}

CalendarDate Calendar::localToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace pb
