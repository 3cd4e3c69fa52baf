/*
 * Keeps game events in an SQLite table and uploads them in batches. logEvent appends a row; at the
 * end of a frame, upload reads the oldest unsent rows and posts them as JSON, and the answer
 * either marks those rows sent or sets the time of the next try. uploading_ stays true from the
 * fetch to its answer, so the same rows are not posted twice at once. Event ids are built from the
 * install id, which the store's constructor therefore settles first.
 */
#include "platform/sdk/analytics.h"

#include <algorithm>
#include <random>

#include "platform/net/web_client.h"

namespace pb {
namespace {

// Draws 32 random hex digits, 128 bits in all, so installs need no coordination to get different
// ids.
std::string newInstallId() {
    std::random_device device;
    std::uniform_int_distribution<int> hex(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[hex(device)];
    return id;
}

}  // namespace

AnalyticsStore::AnalyticsStore(const std::filesystem::path& file, Log& log) : db_(file, log) {
    db_.ensureTable("analytics_meta",
                    "CREATE TABLE analytics_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    db_.ensureTable(
        "analytics_events",
        "CREATE TABLE analytics_events (seq INTEGER PRIMARY KEY AUTOINCREMENT, time REAL NOT NULL, "
        "name TEXT NOT NULL, params TEXT NOT NULL, sent INTEGER NOT NULL DEFAULT 0)");
    {
        auto q = db_.query("SELECT value FROM analytics_meta WHERE key = 'install'");
        if (q.next()) installId_ = q.text(0);
    }
    // A read-only store keeps the new id in memory only, so the next run draws another one.
    if (installId_.empty()) {
        installId_ = newInstallId();
        if (!db_.readOnly()) {
            try {
                // The key is the primary key, so OR IGNORE leaves a row that is already there.
                // Reading it back gives two processes that start together the same id.
                db_.run("INSERT OR IGNORE INTO analytics_meta (key, value) VALUES ('install', ?1)",
                        installId_);
                auto q = db_.query("SELECT value FROM analytics_meta WHERE key = 'install'");
                if (q.next()) installId_ = q.text(0);  // another process may have been first
            } catch (const Database::Error& e) {
                db_.writeFailed("the analytics install id", e.what());
            }
        }
    }
}

// The id needs the row number, which exists only after the insert: install id "ab12" and row 7
// give "ab12-7". SQLite keeps last_insert_rowid per connection, so another process's insert cannot
// slip in between.
AnalyticsEvent AnalyticsStore::append(const std::string& name, const nlohmann::json& params, double time) {
    AnalyticsEvent e;
    e.name = name;
    e.params = params;
    e.time = time;
    try {
        db_.run("INSERT INTO analytics_events (time, name, params) VALUES (?1, ?2, ?3)", time, name,
                params.dump());
        auto q = db_.query("SELECT last_insert_rowid()");
        if (q.next()) e.seq = q.integer(0);
        e.id = installId_ + "-" + std::to_string(e.seq);
        db_.writeSucceeded();
    } catch (const Database::Error& err) {
        db_.writeFailed("the analytics event " + name, err.what());
    }
    return e;
}

std::vector<AnalyticsEvent> AnalyticsStore::read(Database::Query& q) {
    std::vector<AnalyticsEvent> out;
    while (q.next()) {
        AnalyticsEvent e;
        e.seq = q.integer(0);
        e.id = installId_ + "-" + std::to_string(e.seq);
        e.time = q.real(1);
        e.name = q.text(2);
        // Parsing without exceptions turns damaged text into a discarded value. It is replaced by
        // an empty object, so one bad row cannot hold up the batch.
        e.params = nlohmann::json::parse(q.text(3), nullptr, false);
        if (e.params.is_discarded()) e.params = nlohmann::json::object();
        e.sent = q.integer(4) != 0;
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<AnalyticsEvent> AnalyticsStore::unsent(int limit) {
    auto q = db_.query(
        "SELECT seq, time, name, params, sent FROM analytics_events WHERE sent = 0 ORDER BY seq LIMIT ?1",
        std::max(limit, 1));
    return read(q);
}

void AnalyticsStore::markSent(const std::vector<int64_t>& seqs) {
    try {
        // One transaction covers the whole batch, so its marks are committed together.
        auto group = db_.transaction();
        for (int64_t s : seqs) db_.run("UPDATE analytics_events SET sent = 1 WHERE seq = ?1", s);
        if (group.commit()) db_.writeSucceeded();
    } catch (const Database::Error& e) {
        db_.writeFailed("the analytics upload marks", e.what());
    }
}

std::vector<AnalyticsEvent> AnalyticsStore::last(int n) {
    // The inner query takes the newest rows and the outer one restores their order: of rows 1 to 5
    // with n = 2 it picks 5 and 4, then returns 4 and 5. A negative n becomes 0, because SQLite
    // reads a negative LIMIT as no limit.
    auto q = db_.query(
        "SELECT seq, time, name, params, sent FROM (SELECT * FROM analytics_events ORDER BY seq DESC LIMIT "
        "?1) "
        "ORDER BY seq",
        std::max(n, 0));
    return read(q);
}

Analytics::Analytics(Engine& engine, AnalyticsStore* store, WebClient* web, AnalyticsOptions options)
    : engine_(engine), store_(store), web_(web), options_(std::move(options)) {
    options_.batchSize = std::clamp(options_.batchSize, 1, 500);
    // Must come before the next clamp, which uses it as the lower bound: a first pause of 10 with
    // a maximum of 5 raises the maximum to 10.
    options_.firstRetrySeconds = std::clamp(options_.firstRetrySeconds, 0.01, 3600.0);
    options_.maxRetrySeconds = std::clamp(options_.maxRetrySeconds, options_.firstRetrySeconds, 86400.0);
    retry_ = options_.firstRetrySeconds;
    engine_.addSystem(this, frame_slots::kAnalytics);
    engine_.setService<Analytics>(this);
}

Analytics::~Analytics() {
    *alive_ = false;
    engine_.removeSystem(this);
    // Cleared only while it still points here, so an instance registered later keeps its place.
    if (engine_.service<Analytics>() == this) engine_.setService<Analytics>(nullptr);
}

void Analytics::logEvent(const std::string& name, const nlohmann::json& params) {
    std::string line = "analytics " + name;
    for (auto it = params.begin(); it != params.end(); ++it)
        line += " " + it.key() + "=" + (it->is_string() ? it->get<std::string>() : it->dump());
    engine_.log().event(line);
    if (store_) store_->append(name, params, engine_.time().time);
}

void Analytics::setScreenName(const std::string& screen) {
    screen_ = screen;
    engine_.log().info("analytics screen " + screen);
}

void Analytics::checkDependencies(std::function<void(int)> done) {
    std::weak_ptr<MainThreadQueue> queue = engine_.mainThreadQueueRef();
    // The status is copied at the time of the call, so a later setDependencyStatus does not change
    // an answer already queued. If the queue is gone, `done` is not called.
    if (auto q = queue.lock())
        q->post([done = std::move(done), status = dependencyStatus_] { done(status); });
}

void Analytics::endOfFrame() {
    if (!store_ || !web_ || options_.uploadUrl.empty() || uploading_) return;
    // Unscaled time lets retries go on while the game is paused.
    if (engine_.time().unscaledTime < nextTry_) return;
    upload();
}

void Analytics::upload() {
    std::vector<AnalyticsEvent> batch = store_->unsent(options_.batchSize);
    if (batch.empty()) return;
    nlohmann::json body = nlohmann::json::array();
    std::vector<int64_t> seqs;
    for (const auto& e : batch) {
        body.push_back({{"id", e.id}, {"name", e.name}, {"params", e.params}, {"time", e.time}});
        seqs.push_back(e.seq);
    }
    WebRequest r;
    r.url = options_.uploadUrl;
    r.method = "POST";
    r.contentType = "application/json";
    r.body = nlohmann::json{{"install", store_->installId()}, {"events", body}}.dump();
    r.maxBytes = 64 * 1024;
    uploading_ = true;
    // The answer may come after this object is destroyed, so the callback holds its own share of
    // the alive flag and checks it before touching any member. Its copy of seqs marks exactly the
    // rows that were posted, not events logged since.
    web_->fetch(std::move(r), [this, alive = alive_, seqs](const WebResponse& a) {
        if (!*alive) return;
        uploading_ = false;
        if (a.ok()) {
            store_->markSent(seqs);
            if (failureSaid_) engine_.log().info("analytics uploads work again");
            failureSaid_ = false;
            retry_ = options_.firstRetrySeconds;
            // Lets the next batch go without a pause: 50 waiting events with a batch size of 20
            // leave as 20, 20 and 10.
            nextTry_ = 0;
            return;
        }
        if (!failureSaid_) engine_.log().warning("analytics upload failed, will retry: " + a.message);
        failureSaid_ = true;
        nextTry_ = engine_.time().unscaledTime + retry_;
        // With the default options the pauses run 1, 2, 4 and so on to 256, then stay at 300
        // seconds.
        retry_ = std::min(retry_ * 2, options_.maxRetrySeconds);
    });
}

}  // namespace pb
