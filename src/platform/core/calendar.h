#pragma once
// The calendar day, the one place game code learns the date: the local clock's day, unless a
// run has set the date (`play --date`, a script's `date` line, a test). Game code reads it only
// through the engine's Calendar service.
#include <compare>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pb {

struct CalendarDate {
    int year = 1970;
    int month = 1;
    int day = 1;

    auto operator<=>(const CalendarDate&) const = default;
    // "YYYY-MM-DD".
    std::string text() const;
    // Strictly "YYYY-MM-DD" of a real day from year 1 to 9999; nothing otherwise.
    static std::optional<CalendarDate> parse(std::string_view text);
    // The next day, across month and year ends.
    CalendarDate next() const;
};

class Calendar {
  public:
    using Clock = std::function<CalendarDate()>;
    // The local time zone's day of the system clock.
    static CalendarDate localToday();

    explicit Calendar(Clock clock = localToday) : clock_(std::move(clock)) {}
    CalendarDate today() const { return fixed_ ? *fixed_ : clock_(); }
    // Holds the day until changed; a clock that has left the real day behind.
    void setDate(const CalendarDate& date) { fixed_ = date; }
    void followClock() { fixed_.reset(); }

  private:
    Clock clock_;
    std::optional<CalendarDate> fixed_;
};

}  // namespace pb
