#pragma once
// The engine log: every line goes to spdlog and is also kept in memory so tests and the
// headless timeline can read what happened. Timeline events are a separate level that the
// headless player prints with their game time.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

enum class LogLevel { Debug, Info, Warning, Error, Event };

struct LogEntry {
    LogLevel level;
    double time;  // unscaled game time when written
    std::string text;
};

class Log {
  public:
    using Clock = std::function<double()>;
    using Listener = std::function<void(const LogEntry&)>;

    void setClock(Clock clock) { clock_ = std::move(clock); }
    // Echo to stderr through spdlog; off in tests and in headless runs that print the timeline.
    void setEcho(bool echo) { echo_ = echo; }
    void setListener(Listener listener) { listener_ = std::move(listener); }
    void setCapacity(size_t maxEntries) { capacity_ = maxEntries; }

    void debug(std::string_view text) { write(LogLevel::Debug, text); }
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void event(std::string_view text) { write(LogLevel::Event, text); }
    void write(LogLevel level, std::string_view text);

    const std::vector<LogEntry>& entries() const { return entries_; }
    bool contains(std::string_view fragment) const;
    bool containsEvent(std::string_view fragment) const;
    std::vector<std::string> events() const;
    void clear() { entries_.clear(); }

  private:
    Clock clock_;
    Listener listener_;
    bool echo_ = true;
    size_t capacity_ = 100000;
    std::vector<LogEntry> entries_;
};

}  // namespace pb
