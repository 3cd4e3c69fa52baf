#pragma once
// What game code may ask of the application around it: quitting, opening a store page, the
// package identifier and the listener's master volume. Desktop and headless runs implement it;
// headless runs write each request to the timeline.
#include <string>

#include "platform/core/log.h"

namespace pb {

class Application {
  public:
    virtual ~Application() = default;
    // Ends the run after the current frame.
    virtual void quit() = 0;
    // Opens a link outside the game; never through a shell.
    virtual void openUrl(const std::string& url) = 0;
    virtual std::string packageId() const { return "com.pawbound.game"; }
    // The operating system's description; an ad layer reads a device level from it.
    virtual std::string operatingSystem() const { return "Linux"; }
    // Whether the internet is reachable; the ad configuration is fetched only then.
    virtual bool internetReachable() const { return true; }
    // 0 mutes every sound; 1 is full volume. Not saved.
    float listenerVolume = 1;
    // The product name of the project settings; titles of windows and notifications.
    std::string productName = "Pawbound";
};

// Records the requests: the frame loop stops when quit was asked.
class HeadlessApplication : public Application {
  public:
    explicit HeadlessApplication(Log& log) : log_(log) {}
    void quit() override {
        log_.event("application quit");
        quitRequested_ = true;
    }
    void openUrl(const std::string& url) override { log_.event("open link " + url); }
    bool quitRequested() const { return quitRequested_; }

  private:
    Log& log_;
    bool quitRequested_ = false;
};

}  // namespace pb
