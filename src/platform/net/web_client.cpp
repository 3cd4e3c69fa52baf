/*
 * Runs web requests on a small pool of worker threads and hands the answers to the main-thread
 * queue. fetch() appends a job under the mutex and wakes a worker; work() takes it, runs perform()
 * without the lock and posts the result. perform() is one blocking curl transfer whose callbacks
 * reach its state through a Transfer on its stack, and it maps curl's result codes to WebError.
 * stopping_ ties shutdown together: it ends the idle waits, turns fetch() away and doubles as the
 * cancel flag of running transfers.
 */
#include "platform/net/web_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>

namespace pb {
namespace {

// perform() is static and may run with no client constructed, so it comes here as well as the
// constructor; call_once keeps concurrent first calls from racing curl's global setup.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool httpAddress(const std::string& url) {
    auto starts = [&](const char* p) {
        const std::string prefix(p);
        if (url.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

struct Transfer {
    WebResponse* response;
    size_t cap;
    bool overflow = false;
    const std::atomic<bool>* cancel;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Tested before appending, so the body never exceeds the cap: with a cap of 10 and 8 bytes
    // held, 2 more fit and 3 stop the transfer.
    if (t->response->body.size() + n > t->cap) {
        t->overflow = true;
        return 0;  // makes curl stop with a write error
    }
    t->response->body.append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->cancel && t->cancel->load() ? 1 : 0;
}

// curl reads a zero timeout as its default or as no limit, so zero and negative values become 1
// ms.
std::chrono::milliseconds atLeastOne(std::chrono::milliseconds ms) {
    return std::max(ms, std::chrono::milliseconds(1));
}

}  // namespace

const char* webErrorName(WebError e) {
    switch (e) {
        case WebError::None:
            return "none";
        case WebError::BadAddress:
            return "bad address";
        case WebError::Refused:
            return "refused";
        case WebError::Timeout:
            return "timeout";
        case WebError::HttpStatus:
            return "http status";
        case WebError::TooLarge:
            return "too large";
        case WebError::Truncated:
            return "truncated";
        case WebError::Cancelled:
            return "cancelled";
        case WebError::Other:
            return "error";
    }
    return "error";
}

WebResponse WebClient::perform(const WebRequest& request, const std::atomic<bool>* cancel) {
    WebResponse r;
    auto fail = [&](WebError e, const std::string& why) {
        r.error = e;
        r.message = request.url + ": " + why;
        r.body.clear();
        return r;
    };
    if (!httpAddress(request.url)) return fail(WebError::BadAddress, "not an http or https address");
    if (request.method != "GET" && request.method != "POST")
        return fail(WebError::BadAddress, "method " + request.method + " is not GET or POST");
    initCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) return fail(WebError::Other, "no transfer handle");
    Transfer t{&r, request.maxBytes, false, cancel};
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    // Keeps curl from using signals for timeouts, which do not suit a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(atLeastOne(request.connectTimeout).count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(atLeastOne(request.totalTimeout).count()));
    // Stops early when the announced length is over the cap; onBody() catches answers that
    // announce none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // curl calls the progress callback only with this at 0; otherwise a cancel would go unseen.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "pawbound");
    curl_slist* headers = nullptr;
    if (request.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // curl keeps this pointer without copying, so request.body must last until the transfer
        // ends; the explicit size lets the body hold zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        if (!request.contentType.empty()) {
            headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        }
    }
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    char* type = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) r.contentType = type;
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    const std::string detail = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
    // Comes before the switch because a refusal by onBody() arrives as a write error, which the
    // default case would call Other.
    if (t.overflow || code == CURLE_FILESIZE_EXCEEDED)
        return fail(WebError::TooLarge,
                    "the answer is larger than " + std::to_string(request.maxBytes) + " bytes");
    switch (code) {
        case CURLE_OK:
            break;
        case CURLE_ABORTED_BY_CALLBACK:
            return fail(WebError::Cancelled, "cancelled");
        case CURLE_OPERATION_TIMEDOUT:
            return fail(WebError::Timeout, detail);
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return fail(WebError::Refused, detail);
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            return fail(WebError::Truncated, detail);
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return fail(WebError::BadAddress, detail);
        default:
            return fail(WebError::Other, detail);
    }
    // curl counts a 404 as a completed transfer, so the status is judged here; the body is dropped
    // and the status kept.
    if (r.status < 200 || r.status > 299) {
        const long status = r.status;
        fail(WebError::HttpStatus, "answered with status " + std::to_string(status));
        r.status = status;
    }
    return r;
}

WebClient::WebClient(std::weak_ptr<MainThreadQueue> mainThread, int workers)
    : mainThread_(std::move(mainThread)) {
    initCurlOnce();
    workers = std::clamp(workers, 1, 16);
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

WebClient::~WebClient() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a worker between testing its wait condition and sleeping
        // cannot miss the wake-up. Queued jobs go without their done being called; the joins wait
        // for running transfers to end.
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (auto& w : workers_) w.join();
}

void WebClient::fetch(WebRequest request, Done done) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        // Counted before a worker can take the job, so the decrement never comes first and wraps
        // the unsigned count.
        ++*inFlight_;
        jobs_.push_back({std::move(request), std::move(done)});
    }
    wake_.notify_one();
}

void WebClient::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        WebResponse r = perform(job.request, &stopping_);
        // An answer that completed during shutdown is dropped too, not just a cancelled one.
        if (r.error == WebError::Cancelled || stopping_) return;
        // The count drops when the answer is handed over, so a caller that sees zero in flight
        // also sees every answer delivered.
        if (auto queue = mainThread_.lock())
            queue->post([count = inFlight_, done = std::move(job.done), r = std::move(r)] {
                --*count;
                if (done) done(r);
            });
        else
            --*inFlight_;
    }
}

}  // namespace pb
