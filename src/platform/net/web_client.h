#pragma once
// Web requests for the services around the game (ad configuration, promotion pictures, the
// version feed, analytics uploads). Requests run on worker threads; each answer reaches the main
// thread through the engine's main-thread queue, so no frame ever waits on the network. Every
// request has a connect timeout, a total timeout and a size cap; only http and https addresses
// are fetched, also after a redirect.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/main_thread_queue.h"

namespace pb {

enum class WebError {
    None,
    BadAddress,  // not an http(s) address, or one that does not parse
    Refused,     // nobody answered: connection refused, unknown host, unreachable
    Timeout,     // connect or total time ran out
    HttpStatus,  // the server answered, but not with 2xx (status says which)
    TooLarge,    // the body passed the request's cap
    Truncated,   // the connection closed before the body announced was complete
    Cancelled,   // the client was shut down first
    Other,
};
const char* webErrorName(WebError e);

struct WebRequest {
    std::string url;
    std::string method = "GET";  // GET or POST
    std::string body;            // for POST
    std::string contentType;     // for POST
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{15000};
    size_t maxBytes = size_t{8} << 20;
};

struct WebResponse {
    WebError error = WebError::None;
    long status = 0;
    std::string body;
    std::string contentType;
    // For the log: what went wrong, naming the address. Empty on success.
    std::string message;
    bool ok() const { return error == WebError::None; }
};

class WebClient {
  public:
    using Done = std::function<void(const WebResponse&)>;

    explicit WebClient(std::weak_ptr<MainThreadQueue> mainThread, int workers = 2);
    // Cancels what is in flight (those answers are dropped) and joins the workers.
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Any thread. `done` runs on the main thread, in the main-thread step of a later frame,
    // exactly once per request unless the client or the world is gone first.
    void fetch(WebRequest request, Done done);
    // Requests queued or running.
    size_t inFlight() const { return inFlight_->load(); }

    // The request itself, on the calling thread (the workers run this).
    static WebResponse perform(const WebRequest& request, const std::atomic<bool>* cancel = nullptr);

  private:
    struct Job {
        WebRequest request;
        Done done;
    };
    void work();

    std::weak_ptr<MainThreadQueue> mainThread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::atomic<bool> stopping_{false};
    // Shared with answers already posted, which may run after the client is gone.
    std::shared_ptr<std::atomic<size_t>> inFlight_ = std::make_shared<std::atomic<size_t>>(0);
    std::vector<std::thread> workers_;
};

}  // namespace pb
