#pragma once
// The engine log: every line goes to spdlog and is also kept in memory so tests and the
// headless timeline can read what happened. Timeline events are a separate level that the
// headless player prints with their game time.
//
// Any thread may write. A line from another thread is echoed at once and joins the entries (and
// reaches the listener) on the main thread when the engine takes it over with its main-thread
// queue, stamped with that frame's time; so the entries, the listener and the readers below stay
// main-thread only, as the rest of the game.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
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
    void setEcho(bool echo) { echo_.store(echo); }
    void setListener(Listener listener) { listener_ = std::move(listener); }
    void setCapacity(size_t maxEntries) { capacity_ = maxEntries; }

    void debug(std::string_view text) { write(LogLevel::Debug, text); }
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void event(std::string_view text) { write(LogLevel::Event, text); }
    void write(LogLevel level, std::string_view text);
    // Main thread: adds the lines other threads wrote since the last call.
    void takeOtherThreadsLines();

    const std::vector<LogEntry>& entries() const { return entries_; }
    bool contains(std::string_view fragment) const;
    bool containsEvent(std::string_view fragment) const;
    std::vector<std::string> events() const;
    void clear() { entries_.clear(); }

  private:
    void echo(LogLevel level, std::string_view text) const;
    void keep(LogLevel level, std::string text);

    Clock clock_;
    Listener listener_;
    std::atomic<bool> echo_{true};
    std::thread::id owner_ = std::this_thread::get_id();
    std::mutex otherMutex_;
    std::vector<std::pair<LogLevel, std::string>> otherLines_;
    size_t capacity_ = 100000;
    std::vector<LogEntry> entries_;
};

}  // namespace pb
