#include "platform/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace pb {
namespace {

// Diagnostics go to standard error, so that what a command prints stays readable by programs.
spdlog::logger& echoLogger() {
    static std::shared_ptr<spdlog::logger> logger = spdlog::stderr_color_mt("pawbound");
    return *logger;
}

}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    LogEntry entry{level, clock_ ? clock_() : 0.0, std::string(text)};
    if (echo_) {
        switch (level) {
            case LogLevel::Debug:
                echoLogger().debug("{}", text);
                break;
            case LogLevel::Info:
            case LogLevel::Event:
                echoLogger().info("{}", text);
                break;
            case LogLevel::Warning:
                echoLogger().warn("{}", text);
                break;
            case LogLevel::Error:
                echoLogger().error("{}", text);
                break;
        }
    }
    if (listener_) listener_(entry);
    // A bounded log: the oldest half goes when full, so a long soak cannot grow it without end.
    if (entries_.size() >= capacity_) entries_.erase(entries_.begin(), entries_.begin() + capacity_ / 2);
    entries_.push_back(std::move(entry));
}

bool Log::contains(std::string_view fragment) const {
    for (const auto& e : entries_)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool Log::containsEvent(std::string_view fragment) const {
    for (const auto& e : entries_)
        if (e.level == LogLevel::Event && e.text.find(fragment) != std::string::npos) return true;
    return false;
}

std::vector<std::string> Log::events() const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (e.level == LogLevel::Event) out.push_back(e.text);
    return out;
}

}  // namespace pb
