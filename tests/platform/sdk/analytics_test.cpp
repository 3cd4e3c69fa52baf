// The analytics service keeps every event in the data folder and uploads them in batches, so a
// lost answer or a restart neither loses nor repeats an event.
#include "platform/sdk/analytics.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/net/web_client.h"
#include "test_world.h"

namespace pb {
namespace {

using namespace std::chrono_literals;

// An upload server that keeps what it took by event id and can be told to fail.
class Collector {
  public:
    // The handler runs on the server's threads while a test reads the counts from its own, so both
    // sides take the mutex. Binding comes before the thread starts, so the port is known for
    // url(), and the constructor returns only once the server is running, so the first post cannot
    // come too early.
    Collector() {
        server_.Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            // Counted before the failure check, so posts() includes the refused ones.
            ++posts_;
            // A refused post uses up one failure and records no ids, so the same events sent again
            // later are not duplicates.
            if (failing_ > 0) {
                --failing_;
                res.status = 503;
                return;
            }
            auto j = nlohmann::json::parse(req.body, nullptr, false);
            for (const auto& e : j["events"]) {
                const std::string id = e["id"].get<std::string>();
                // insert().second is false when the id is already in the set, so taken() counts
                // distinct events and duplicates() the repeats.
                if (!ids_.insert(id).second) ++duplicates_;
                names_.push_back(e["name"].get<std::string>());
            }
            res.set_content("{}", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~Collector() {
        // The thread sits in listen_after_bind until stop(), so joining first would wait for ever.
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }
    // Refuses the next `times` posts; 0 makes the server accept again at once, dropping what was
    // left of an earlier count.
    void fail(int times) {
        std::lock_guard lock(mutex_);
        failing_ = times;
    }
    size_t taken() {
        std::lock_guard lock(mutex_);
        return ids_.size();
    }
    int duplicates() {
        std::lock_guard lock(mutex_);
        return duplicates_;
    }
    int posts() {
        std::lock_guard lock(mutex_);
        return posts_;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::set<std::string> ids_;
    std::vector<std::string> names_;
    int failing_ = 0, duplicates_ = 0, posts_ = 0;
};

TEST(AnalyticsStore, EventsAreKeptWithIdsThatOutliveTheRunAndAreMarkedSentOnce) {
    test::TestWorld w;
    const auto file = w.dataDir.path() / "analytics.db";
    std::string install;
    {
        AnalyticsStore store(file, w.log());
        install = store.installId();
        EXPECT_EQ(install.size(), 32u);
        auto a = store.append("game_start", nlohmann::json::object(), 0.5);
        auto b = store.append("level_success", {{"level_name", "Level3"}}, 1.5);
        EXPECT_EQ(a.id, install + "-1");
        EXPECT_EQ(b.id, install + "-2");
        // Only the first event is marked, so the reopened store must offer the second alone.
        store.markSent({a.seq});
    }
    AnalyticsStore again(file, w.log());
    EXPECT_EQ(again.installId(), install) << "the install keeps its id across runs";
    auto unsent = again.unsent(10);
    ASSERT_EQ(unsent.size(), 1u);
    EXPECT_EQ(unsent[0].name, "level_success");
    EXPECT_EQ(unsent[0].params["level_name"], "Level3");
    // The numbering goes on from the file: 1 and 2 were used in the first run, one of them already
    // sent, so the next is 3.
    auto c = again.append("game_start", nlohmann::json::object(), 0);
    EXPECT_EQ(c.id, install + "-3") << "ids are never reused";
    // The newest two come back oldest first: number 2, then number 3.
    auto last = again.last(2);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].name, "level_success");
    EXPECT_EQ(last[1].seq, 3);
}

TEST(Analytics, BatchesReachTheServerOnceThroughFailuresAndARestart) {
    Collector server;
    server.fail(2);
    const auto before = std::chrono::steady_clock::now();
    test::TestWorld w;
    const auto file = w.dataDir.path() / "analytics.db";
    {
        AnalyticsStore store(file, w.log());
        WebClient web(w.engine.mainThreadQueueRef());
        AnalyticsOptions o;
        o.uploadUrl = server.url();
        o.batchSize = 3;
        // A short first wait keeps the two planned failures from slowing the test.
        o.firstRetrySeconds = 0.05;
        Analytics a(w.engine, &store, &web, o);
        for (int i = 0; i < 7; ++i)
            a.logEvent("level_success", {{"level_name", "Level" + std::to_string(i)}});
        EXPECT_TRUE(w.log().containsEvent("analytics level_success level_name=Level6"));
        EXPECT_TRUE(w.framesUntil([&] { return server.taken() == 7; }));
        EXPECT_TRUE(w.log().contains("analytics upload failed, will retry"));
        EXPECT_TRUE(w.log().contains("analytics uploads work again"));
        // Logged while the server is down, then the game closes before it is back.
        server.fail(1000);
        a.logEvent("game_start");
        // Seven events in full batches of three take three posts (3 + 3 + 1) and the two refused
        // ones make five, so a sixth is a refused try at game_start.
        EXPECT_TRUE(w.framesUntil([&] { return server.posts() >= 6; }));
    }
    server.fail(0);
    AnalyticsStore store(file, w.log());
    WebClient web(w.engine.mainThreadQueueRef());
    AnalyticsOptions o;
    o.uploadUrl = server.url();
    Analytics a(w.engine, &store, &web, o);
    EXPECT_TRUE(w.framesUntil([&] { return server.taken() == 8; }))
        << "the event of the last run is sent now";
    EXPECT_EQ(server.duplicates(), 0);
    // The server has the event before its answer is handled here, so more frames may be needed
    // until the store marks it.
    EXPECT_TRUE(w.framesUntil([&] { return store.unsent(10).empty(); })) << "marked sent once answered";
    EXPECT_LT(std::chrono::steady_clock::now() - before, 20s);
}

TEST(Analytics, WithoutAnAddressEventsStayLocal) {
    test::TestWorld w;
    AnalyticsStore store(w.dataDir.path() / "analytics.db", w.log());
    // There is no client and no upload address, yet the event is still stored and stays unsent.
    Analytics a(w.engine, &store, nullptr);
    a.logEvent("game_start");
    w.frames(3);
    EXPECT_FALSE(a.uploading());
    EXPECT_EQ(store.unsent(10).size(), 1u);
}

}  // namespace
}  // namespace pb
