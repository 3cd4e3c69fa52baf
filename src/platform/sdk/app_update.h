#pragma once
// The in-app update service of the desktop: asks a version feed (a configured address answering
// {"version": "1.2.3", "url": "https://..."}) whether a newer version than this build exists.
// Without an address, or when the feed cannot be had, the request fails, which the game only logs.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/main_thread_queue.h"

namespace pb {

class WebClient;

struct AppUpdateInfo {
    bool ok = false;  // the request worked
    bool available = false;
    std::string version;
    std::string url;
    std::string error;
};

// "1.10.2" > "1.9"; parts missing count as 0; a version that does not parse is never newer.
bool newerVersion(const std::string& candidate, const std::string& current);

class AppUpdateService {
  public:
    AppUpdateService(std::weak_ptr<MainThreadQueue> mainThread, WebClient* web, std::string feedUrl,
                     std::string currentVersion)
        : mainThread_(std::move(mainThread)),
          web_(web),
          feedUrl_(std::move(feedUrl)),
          current_(std::move(currentVersion)) {}
    // `done` runs on the main thread in a later frame.
    void requestInfo(std::function<void(const AppUpdateInfo&)> done);
    const std::string& currentVersion() const { return current_; }

  private:
    std::weak_ptr<MainThreadQueue> mainThread_;
    WebClient* web_;
    std::string feedUrl_;
    std::string current_;
};

}  // namespace pb
