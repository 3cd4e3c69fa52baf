#pragma once
// The analytics service behind the game's analytics component: every event is appended to a
// local event store (SQLite, `analytics.db` in the data folder) before the call returns, and, when
// an upload address is configured, sent in batches over HTTP from worker threads, retried with
// growing pauses. Each event carries an id (the install's id and a sequence number) that the
// server uses to drop a batch it has already taken, so events survive restarts and a lost
// answer without loss or duplicates. Headless runs also write each event to the timeline.
//
// Contract:
// - logEvent, setScreenName and checkDependencies are main-thread calls. The frame step (end of
//   frame) starts at most one upload at a time; an event is marked sent only after a 2xx answer
//   for its batch.
// - A store that cannot be written is said once on the log; events of that run are then only
//   on the timeline.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/database.h"

namespace pb {

class WebClient;

struct AnalyticsEvent {
    int64_t seq = 0;
    std::string id;
    double time = 0;  // game time of the run it was logged in
    std::string name;
    nlohmann::json params = nlohmann::json::object();
    bool sent = false;
};

// The event table of one data folder.
class AnalyticsStore {
  public:
    // Throws Database::Error when no store can be had at `file`.
    AnalyticsStore(const std::filesystem::path& file, Log& log);

    // The saved event, with its id; the event unsaved (seq 0) when the store cannot be written.
    AnalyticsEvent append(const std::string& name, const nlohmann::json& params, double time);
    // The oldest events not yet sent, at most `limit`.
    std::vector<AnalyticsEvent> unsent(int limit);
    void markSent(const std::vector<int64_t>& seqs);
    // The newest `n` events, oldest first.
    std::vector<AnalyticsEvent> last(int n);
    const std::string& installId() const { return installId_; }

  private:
    std::vector<AnalyticsEvent> read(Database::Query& q);
    Database db_;
    std::string installId_;
};

struct AnalyticsOptions {
    std::string uploadUrl;  // empty: events stay local
    int batchSize = 20;     // 1 to 500
    double firstRetrySeconds = 1;
    double maxRetrySeconds = 300;
};

class Analytics : public FrameSystem {
  public:
    // `store` and `web` may be null (no data folder, no uploads).
    Analytics(Engine& engine, AnalyticsStore* store, WebClient* web, AnalyticsOptions options = {});
    ~Analytics() override;

    void logEvent(const std::string& name, const nlohmann::json& params = nlohmann::json::object());
    void setScreenName(const std::string& screen);
    const std::string& screenName() const { return screen_; }
    // The stand-in's dependency check: answers 0 ("Available") on a later frame, through the
    // main-thread queue, as the real service answers from a thread of its own.
    void checkDependencies(std::function<void(int status)> done);
    void setDependencyStatus(int status) { dependencyStatus_ = status; }

    // Uploads waiting or running.
    bool uploading() const { return uploading_; }
    void endOfFrame() override;

  private:
    void upload();
    Engine& engine_;
    AnalyticsStore* store_;
    WebClient* web_;
    AnalyticsOptions options_;
    std::string screen_;
    int dependencyStatus_ = 0;
    bool uploading_ = false;
    double nextTry_ = 0;  // unscaled time
    double retry_ = 0;
    bool failureSaid_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pb
