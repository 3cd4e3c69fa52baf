/*
 * Schedules local notifications, shows them when they fall due, and mirrors the schedule to a JSON
 * file. The main thread owns the schedule: sending or showing changes it, then save turns it into
 * text and leaves that in a one-item mailbox. A worker thread takes the text and writes it to
 * disk. The mutex guards only the mailbox and its two flags, so the worker must not touch the
 * schedule itself.
 */
#include "platform/sdk/notifications.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/formats/level_progress_file.h"
#include "platform/storage/atomic_file.h"

namespace pb {
int64_t Notifications::wallClock() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Notifications::Notifications(Engine& engine, std::filesystem::path file, Clock clock)
    : engine_(engine), file_(std::move(file)), clock_(std::move(clock)) {
    // Loading may already queue a rewrite before the thread exists. That wake-up is not lost,
    // because the writer tests pending_ before it sleeps.
    load();
    engine_.addSystem(this, frame_slots::kNotifications);
    engine_.setService<Notifications>(this);
    if (!file_.empty()) thread_ = std::thread([this] { writer(); });
}

Notifications::~Notifications() {
    flush();
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so the writer cannot test the flag, miss the change and then sleep
        // through the notification.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    engine_.removeSystem(this);
    // Another instance may have registered itself since, and its registration must stay.
    if (engine_.service<Notifications>() == this) engine_.setService<Notifications>(nullptr);
}

void Notifications::load() {
    if (file_.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // With exceptions turned off, a syntax error yields a discarded value, which fails the
    // is_array test below.
    auto j = nlohmann::json::parse(bytes.str(), nullptr, false);
    std::vector<LocalNotification> read;
    bool good = in.good() || in.eof();
    if (good && j.is_array() && j.size() <= 1000) {
        for (const auto& e : j) {
            // One entry without an integer dueAt rejects the whole file. Entries go into a local
            // list first, so none of them reaches the schedule in that case.
            if (!e.is_object() || !e.contains("dueAt") || !e["dueAt"].is_number_integer()) {
                good = false;
                break;
            }
            LocalNotification n;
            n.title = e.value("title", "");
            n.text = e.value("text", "");
            n.smallIcon = e.value("smallIcon", "");
            n.largeIcon = e.value("largeIcon", "");
            n.data = e.value("data", "");
            n.dueAt = e["dueAt"].get<int64_t>();
            read.push_back(std::move(n));
        }
    } else {
        good = false;
    }
    if (!good) {
        std::string where;
        try {
            where = "kept aside as " + keepAside(file_).string();
        } catch (const std::system_error& e) {
            where = std::string("left where it is (") + e.what() + ")";
        }
        engine_.log().warning(file_.string() + ": not a notification schedule; " + where +
                              ", no notification is pending");
        return;
    }
    // One that fell due while the game was closed is the one a tap would have opened it with;
    // of several, the latest.
    const int64_t now = clock_();
    for (auto& n : read) {
        if (n.dueAt <= now)
            openedFrom_ = n.data;
        else
            scheduled_.push_back(std::move(n));
    }
    // The sizes differ when at least one entry was already due. Saving without it keeps the next
    // start from reporting the same notification again.
    if (scheduled_.size() != read.size()) save();
}

void Notifications::send(LocalNotification n, int64_t delaySeconds) {
    // A negative delay counts as zero: at clock 100, a delay of 30 gives 130 and a delay of -5
    // gives 100.
    n.dueAt = clock_() + std::max<int64_t>(delaySeconds, 0);
    engine_.log().event("notification scheduled in " + std::to_string(delaySeconds) + " s: " + n.title +
                        ": " + n.text);
    scheduled_.push_back(std::move(n));
    save();
}

void Notifications::endOfFrame() {
    if (scheduled_.empty()) return;
    const int64_t now = clock_();
    if (now == lastCheck_) return;  // once a second is enough
    lastCheck_ = now;
    bool changed = false;
    // The index moves on only past kept entries, since erasing shifts the next one into place.
    // With due times 5, 20, 7 and now 10, it takes 5, keeps 20, then takes 7.
    for (size_t i = 0; i < scheduled_.size();) {
        if (scheduled_[i].dueAt > now) {
            ++i;
            continue;
        }
        const LocalNotification n = scheduled_[i];
        scheduled_.erase(scheduled_.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
        // The entry is already erased, so a missing presenter or a failed show is logged as "due"
        // and not retried.
        const bool shown = presenter_ && presenter_->show(n);
        engine_.log().event(std::string("notification ") + (shown ? "shown" : "due") + ": " + n.title + ": " +
                            n.text);
    }
    if (changed) save();
}

void Notifications::save() {
    if (file_.empty()) return;
    nlohmann::json j = nlohmann::json::array();
    for (const auto& n : scheduled_)
        j.push_back({{"title", n.title},
                     {"text", n.text},
                     {"smallIcon", n.smallIcon},
                     {"largeIcon", n.largeIcon},
                     {"data", n.data},
                     {"dueAt", n.dueAt}});
    {
        std::lock_guard lock(mutex_);
        // Replaces any text the writer has not yet taken, so several saves in a row may cost a
        // single write.
        pending_ = j.dump(1) + "\n";
    }
    wake_.notify_one();
}

void Notifications::flush() {
    std::unique_lock lock(mutex_);
    // Both tests are needed: pending_ is already empty while its text is still being written.
    // Without a thread there is nothing to wait for.
    written_.wait(lock, [this] { return (!pending_ && !writing_) || !thread_.joinable(); });
}

void Notifications::writer() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || pending_; });
        // Reached with nothing pending only when stopping, so text queued before the stop is still
        // written.
        if (!pending_) return;
        std::string bytes = std::move(*pending_);
        pending_.reset();
        writing_ = true;
        // Unlocked during the disk write so that save does not wait for it. Text saved meanwhile
        // lands in pending_ and is picked up on the next round.
        lock.unlock();
        std::string failure;
        try {
            atomicWriteFile(file_, bytes);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (!failure.empty()) {
            // The log is used on the main thread. The path and message are copied, so the task
            // does not need this object to be alive.
            engine_.postToMainThread([&log = engine_.log(), failure, file = file_] {
                log.error(file.string() + ": the notification schedule could not be saved: " + failure);
            });
        }
        lock.lock();
        writing_ = false;
        written_.notify_all();
    }
}

}  // namespace pb
