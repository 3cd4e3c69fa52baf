/*
 * Fetches a small JSON version feed and tells the caller whether it names a newer version than the
 * running one. requestInfo reports failures through the error field and otherwise lets
 * newerVersion compare the two versions number by number.
 */
#include "platform/sdk/app_update.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/net/web_client.h"

namespace pb {
namespace {

// Splits "1.10.2" into 1, 10 and 2. An empty part, a stray character, a negative number or one too
// large for long rejects the whole string.
std::optional<std::vector<long>> parts(const std::string& v) {
    std::vector<long> out;
    size_t i = 0;
    if (v.empty() || v.size() > 64) return std::nullopt;
    // Running up to and including size() catches a trailing dot: "1." yields an empty second part
    // and is rejected.
    while (i <= v.size()) {
        size_t dot = v.find('.', i);
        if (dot == std::string::npos) dot = v.size();
        long n = 0;
        auto [p, ec] = std::from_chars(v.data() + i, v.data() + dot, n);
        if (ec != std::errc() || p != v.data() + dot || n < 0) return std::nullopt;
        out.push_back(n);
        i = dot + 1;
    }
    return out;
}

}  // namespace

bool newerVersion(const std::string& candidate, const std::string& current) {
    auto a = parts(candidate), b = parts(current);
    if (!a || !b) return false;
    const size_t n = std::max(a->size(), b->size());
    // The shorter version is padded with zeros, so "1.2" and "1.2.0" come out equal and neither is
    // newer.
    for (size_t i = 0; i < n; ++i) {
        const long x = i < a->size() ? (*a)[i] : 0, y = i < b->size() ? (*b)[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

void AppUpdateService::requestInfo(std::function<void(const AppUpdateInfo&)> done) {
    if (!web_ || feedUrl_.empty()) {
        AppUpdateInfo none;
        none.error = "no version feed is configured";
        // Answered a frame later, as a real answer would be.
        if (auto q = mainThread_.lock()) q->post([done = std::move(done), none] { done(none); });
        return;
    }
    WebRequest r;
    r.url = feedUrl_;
    r.maxBytes = 16 * 1024;
    r.totalTimeout = std::chrono::milliseconds(10000);
    // The callback copies what it needs instead of holding `this`, so the service may be destroyed
    // while the request runs.
    web_->fetch(std::move(r),
                [current = current_, url = feedUrl_, done = std::move(done)](const WebResponse& a) {
                    AppUpdateInfo info;
                    if (!a.ok()) {
                        info.error = a.message;
                        done(info);
                        return;
                    }
                    auto j = nlohmann::json::parse(a.body, nullptr, false);
                    // Text that is not JSON parses to a discarded value, which is not an object
                    // and so fails here too.
                    if (!j.is_object() || !j.contains("version") || !j["version"].is_string()) {
                        info.error = url + ": not a version feed ({\"version\": \"1.2.3\", \"url\": ...})";
                        done(info);
                        return;
                    }
                    // A version that does not parse still gives ok, with available false.
                    info.ok = true;
                    info.version = j["version"].get<std::string>();
                    if (j.contains("url") && j["url"].is_string()) info.url = j["url"].get<std::string>();
                    info.available = newerVersion(info.version, current);
                    done(info);
                });
}

}  // namespace pb
