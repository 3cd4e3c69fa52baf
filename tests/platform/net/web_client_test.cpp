// Web requests against a server of the test's own on 127.0.0.1, playing each way an answer can
// go wrong. Answers arrive only through the main-thread step of a frame.
#include "platform/net/web_client.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "test_world.h"

namespace pb {
namespace {

using namespace std::chrono_literals;

// Serves the tests' answers from its own thread. The routes are registered before the port is
// bound and the thread starts, and the constructor returns once the server runs, so a test may
// request url() at once. release_ and posted_ are shared between handlers and the test, and are
// read and written under mutex_.
class LocalServer {
  public:
    LocalServer() {
        server_.Get("/doc", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<config><IDs/></config>", "text/xml");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, 'x'), "application/octet-stream");
        });
        server_.Get("/redirect-to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        server_.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
            // Announces 1000 bytes, writes 10 and then returns false to fail the provider, so the
            // client sees a body 990 bytes short.
            res.set_content_provider(1000, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
                sink.write("only ten b", 10);
                return false;  // closes the connection short of the length announced
            });
        });
        server_.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // The predicate lets a request that comes after release() answer at once; the ten
            // seconds end the wait if no release comes.
            released_.wait_for(lock, 10s, [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        server_.Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            // Stored before the answer is set, so a client that has its ok can rely on posted()
            // holding its body.
            posted_ = req.body;
            res.set_content("ok", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~LocalServer() {
        // Wakes a handler still parked in /held first; otherwise the server's thread could not
        // finish, and join() would wait, until the ten seconds had run out.
        release();
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void release() {
        {
            // The flag changes under the mutex the handler waits with, so the change cannot slip
            // between its check of the predicate and its going to sleep.
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
    }
    std::string posted() {
        std::lock_guard lock(mutex_);
        return posted_;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::string posted_;
};

// A port with nobody listening: bound, then closed again.
int closedPort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The struct starts zeroed, and binding to port 0 makes the system choose a free port;
    // getsockname() then writes that choice back into it, in network byte order.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

struct NetWorld : test::TestWorld {
    // Being a member of the derived struct, the client is destroyed before the engine whose queue
    // it was given.
    WebClient client{engine.mainThreadQueueRef()};
    // Runs frames until the answer is in (or a generous bound of real time has passed).
    WebResponse fetch(WebRequest r) {
        std::optional<WebResponse> got;
        client.fetch(std::move(r), [&](const WebResponse& a) { got = a; });
        EXPECT_TRUE(framesUntil([&] { return got.has_value(); })) << "no answer";
        // EXPECT lets the function go on after a failure, so without an answer the caller gets a
        // default response to compare.
        return got.value_or(WebResponse{});
    }
};

// One client works through the table, so a failed request must leave it fit for the next. /big
// sends 65536 bytes against a cap of 1000, and /held would outlast its total of 200 ms by far.
TEST(WebClient, EveryWayAnAnswerCanGoWrongEndsInItsErrorWithTheAddressNamed) {
    LocalServer server;
    NetWorld w;
    struct Case {
        std::string url;
        WebError error;
        long status;
        std::chrono::milliseconds total = 5000ms;
        size_t cap = size_t{1} << 20;
    };
    const Case cases[] = {
        {server.url("/doc"), WebError::None, 200},
        {server.url("/missing"), WebError::HttpStatus, 404},
        {server.url("/big"), WebError::TooLarge, 200, 5000ms, 1000},
        {server.url("/truncated"), WebError::Truncated, 200},
        {server.url("/held"), WebError::Timeout, 0, 200ms},
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/doc", WebError::Refused, 0},
        {"file:///etc/passwd", WebError::BadAddress, 0},
        {"ftp://127.0.0.1/x", WebError::BadAddress, 0},
        {server.url("/redirect-to-file"), WebError::BadAddress, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        WebRequest r;
        r.url = c.url;
        r.totalTimeout = c.total;
        r.maxBytes = c.cap;
        const WebResponse a = w.fetch(r);
        EXPECT_EQ(a.error, c.error) << webErrorName(a.error) << ": " << a.message;
        if (c.error == WebError::HttpStatus) {
            EXPECT_EQ(a.status, c.status);
        }
        if (c.error == WebError::None) {
            EXPECT_EQ(a.body, "<config><IDs/></config>");
            EXPECT_EQ(a.contentType, "text/xml");
            EXPECT_TRUE(a.message.empty());
        } else {
            EXPECT_TRUE(a.body.empty()) << "a failed answer hands on no half body";
            // c.url is the address asked for, so after the redirect the message must still name
            // the http address, not just the file it was sent on to.
            EXPECT_NE(a.message.find(c.url), std::string::npos) << a.message;
        }
    }
    EXPECT_EQ(w.client.inFlight(), 0u);
}

TEST(WebClient, FramesGoOnWhileARequestIsHeldAndTheAnswerComesInAFrameStep) {
    LocalServer server;
    NetWorld w;
    std::atomic<bool> answered{false};
    bool answeredOnMainThread = false;
    const auto mainThread = std::this_thread::get_id();
    WebRequest r;
    r.url = server.url("/held");
    w.client.fetch(r, [&](const WebResponse& a) {
        answered = a.ok();
        answeredOnMainThread = std::this_thread::get_id() == mainThread;
    });
    w.frames(30);  // the server holds the answer: frames must not wait for it
    EXPECT_FALSE(answered);
    // A held request still counts after 30 frames; the count falls to zero once its answer has
    // been delivered.
    EXPECT_EQ(w.client.inFlight(), 1u);
    server.release();
    EXPECT_TRUE(w.framesUntil([&] { return answered.load(); }));
    EXPECT_TRUE(answeredOnMainThread);
    EXPECT_EQ(w.client.inFlight(), 0u);
}

TEST(WebClient, PostSendsItsBodyAndAClientGoneBeforeItsAnswerDropsIt) {
    LocalServer server;
    {
        NetWorld w;
        WebRequest r;
        r.url = server.url("/events");
        r.method = "POST";
        r.body = R"({"id":1})";
        r.contentType = "application/json";
        EXPECT_TRUE(w.fetch(r).ok());
        EXPECT_EQ(server.posted(), r.body);
    }
    // A world and its client shut down while a request is held: no answer, no crash, no wait
    // for the server's ten seconds.
    bool called = false;
    {
        NetWorld w;
        WebRequest r;
        r.url = server.url("/held");
        // The block ends with the request still held, which destroys the world and its client.
        // called lives outside the block, so a late callback would show in it.
        w.client.fetch(r, [&](const WebResponse&) { called = true; });
        w.frames(2);
    }
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace pb
