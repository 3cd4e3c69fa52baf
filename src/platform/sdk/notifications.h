#pragma once
// Local notifications: the game schedules one with a delay; it is shown when it falls due while
// the game runs (on the desktop through the system's notification service, on a headless run on
// the timeline), and kept in the data folder (`notifications.json`), so that a start after it
// fell due is reported as opened from it, as a tap on it would open the game.
//
// Contract:
// - Main-thread calls. The clock is the system's wall clock unless a test sets one; the file is
//   written on a worker (the last schedule wins), so no frame waits on the disk.
// - A file that cannot be read is kept aside (`notifications.json.damaged-N`) with a warning, and
//   the schedule starts empty.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pb {

struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    std::string data;   // handed back when the notification opens the game
    int64_t dueAt = 0;  // wall-clock seconds since the epoch
};

// Shows a notification that fell due while the game runs; the desktop's calls the system's service.
class NotificationPresenter {
  public:
    virtual ~NotificationPresenter() = default;
    // False when it could not be shown.
    virtual bool show(const LocalNotification& n) = 0;
};

class Notifications : public FrameSystem {
  public:
    using Clock = std::function<int64_t()>;
    static int64_t wallClock();

    // `file` empty: nothing is kept between runs.
    Notifications(Engine& engine, std::filesystem::path file, Clock clock = wallClock);
    ~Notifications() override;

    void initialize() { initialized_ = true; }
    bool initialized() const { return initialized_; }
    void send(LocalNotification n, int64_t delaySeconds);
    // The custom data of the notification that opened this run, empty when none did.
    const std::string& openedFromData() const { return openedFrom_; }
    const std::vector<LocalNotification>& scheduled() const { return scheduled_; }
    void setPresenter(NotificationPresenter* p) { presenter_ = p; }
    void setClock(Clock c) { clock_ = std::move(c); }

    void endOfFrame() override;
    // Waits until the file holds the last schedule (tests, shutdown).
    void flush();

  private:
    void load();
    void save();
    void writer();

    Engine& engine_;
    std::filesystem::path file_;
    Clock clock_;
    bool initialized_ = false;
    std::vector<LocalNotification> scheduled_;
    std::string openedFrom_;
    NotificationPresenter* presenter_ = nullptr;
    int64_t lastCheck_ = INT64_MIN;

    std::mutex mutex_;
    std::condition_variable wake_, written_;
    std::optional<std::string> pending_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace pb
