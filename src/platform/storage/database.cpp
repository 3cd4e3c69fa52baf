#include "platform/storage/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/storage/atomic_file.h"

namespace pb {
namespace {

// SQLite's companions of a database file. They move with it: a journal left beside a fresh
// database would be replayed into it, and the kept-aside copy needs its WAL to be read later.
constexpr std::string_view kSiblingSuffixes[] = {"-wal", "-shm", "-journal"};

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path out = file;
    out += std::string(suffix);
    return out;
}

// Anything at the name, even a dangling link or an entry we may not inspect, makes it taken.
bool occupied(const std::filesystem::path& name) {
    std::error_code ec;
    return std::filesystem::symlink_status(name, ec).type() != std::filesystem::file_type::not_found;
}

// SQLite's own test for SQLITE_NOTADB, made before SQLite sees the file: on such a file SQLite
// takes the side files for stale and deletes them, and they are to be kept aside along with it.
std::optional<std::string> notADatabase(const std::filesystem::path& file) {
    static constexpr std::string_view kHeader("SQLite format 3\0", 16);
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;  // SQLite will say what is wrong with it
    char header[kHeader.size()] = {};
    in.read(header, sizeof header);
    // An empty file is an empty database to SQLite; it holds nothing that could be lost.
    if (in.gcount() == 0) return std::nullopt;
    if (std::string_view(header, static_cast<size_t>(in.gcount())) != kHeader)
        return "it is not a SQLite database";
    return std::nullopt;
}

// A folder, device or dangling link where SQLite expects a file is no damage of the save: it is
// something to be moved away by hand, and the save beside it stays as it is.
void requireFileOrNothing(const std::filesystem::path& name) {
    using std::filesystem::file_type;
    std::error_code ec;
    // Side files come and go as other processes open and close the save; judged from one look.
    auto type = std::filesystem::symlink_status(name, ec).type();
    const bool link = type == file_type::symlink;
    if (link) type = std::filesystem::status(name, ec).type();  // not_found: the link leads nowhere
    if (type == file_type::regular || (type == file_type::not_found && !link)) return;
    std::string what = type == file_type::directory   ? "a folder"
                       : type == file_type::not_found ? "a link to nothing"
                                                      : "not a plain file";
    if (ec && type != file_type::not_found) what = "not readable: " + ec.message();
    throw Database::Error(
        SQLITE_CANTOPEN,
        name.string() + " is " + what + "; the saved values are left as they are until it is moved away");
}

constexpr std::string_view kReadOnlyNote =
    ": saved values can be read but not written; nothing will be saved";

bool isDamage(int code) {
    code &= 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// Errors after which the file may still be read: it or its folder may not be written, or the disk
// is too full to make the side files a writer needs.
bool mayStillRead(int code) {
    switch (code & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_PERM:
            return true;
        default:
            return false;
    }
}

// A path as a "file:" URI, so that query parameters can be added; every byte that could be read as
// URI syntax is escaped.
std::string fileUri(const std::filesystem::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : std::filesystem::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// Renames without ever replacing what is at `to`; returns false when `to` is taken.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    int error = errno;
    if (error == EEXIST) return false;
    // File systems without RENAME_NOREPLACE: the name was checked free just before.
    if (error == EINVAL && !occupied(to) && ::rename(from.c_str(), to.c_str()) == 0) return true;
    throw Database::Error(0, "could not rename " + from.string() + " to " + to.string() + ": " +
                                 std::generic_category().message(error));
}

// One "name TYPE notnull pk" line per column; empty when there is no such table.
std::vector<std::string> tableShape(sqlite3* db, std::string_view table) {
    static constexpr std::string_view kSql =
        "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info(?1) ORDER BY cid";
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, kSql.data(), static_cast<int>(kSql.size()), &stmt, nullptr);
    std::vector<std::string> shape;
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(stmt, 1, table.data(), static_cast<int>(table.size()), nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string line;
        for (int column = 0; column < 4; ++column) {
            const unsigned char* text = sqlite3_column_text(stmt, column);
            line += text ? reinterpret_cast<const char*>(text) : "";
            line += ' ';
        }
        shape.push_back(std::move(line));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw Database::Error(
            rc, "could not read the columns of " + std::string(table) + ": " + sqlite3_errmsg(db));
    return shape;
}

// What `createSql` makes, found by running it on a throwaway in-memory database.
std::vector<std::string> expectedShape(std::string_view table, const std::string& createSql) {
    sqlite3* scratch = nullptr;
    int rc = sqlite3_open_v2(":memory:", &scratch, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(scratch, createSql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = scratch ? sqlite3_errmsg(scratch) : sqlite3_errstr(rc);
        sqlite3_close(scratch);
        throw Database::Error(rc, "bad table definition for " + std::string(table) + ": " + message);
    }
    try {
        auto shape = tableShape(scratch, table);
        sqlite3_close(scratch);
        return shape;
    } catch (...) {
        sqlite3_close(scratch);
        throw;
    }
}

// The statement `verb` on the savepoint of a group nested `level` deep.
std::string savepoint(std::string_view verb, int level) {
    std::string sql(verb);
    sql += " g";
    sql += std::to_string(level);
    return sql;
}

// Log pages after which a checkpoint is asked for (SQLite's own automatic threshold).
constexpr int kCheckpointPages = 1000;
// Log pages after which the writer copies what is left itself, so that writes with no pause
// between them (a tight loop, never a game's frames) cannot grow the log without end.
constexpr int kMostPagesInLog = 4000;

}  // namespace

// Copies the log into the database file on a thread of its own, so that the flushes a checkpoint
// needs never hold up a commit. A PASSIVE checkpoint takes no lock a writer waits for.
class Database::Checkpointer {
  public:
    explicit Checkpointer(std::filesystem::path file) : file_(std::move(file)), thread_([this] { loop(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    void request() {
        {
            std::lock_guard lock(mutex_);
            if (requested_) return;
            requested_ = true;
        }
        wake_.notify_one();
    }

  private:
    void loop() {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 100);
        }
        std::unique_lock lock(mutex_);
        while (!stop_) {
            wake_.wait(lock, [this] { return stop_ || requested_; });
            if (stop_) break;
            lock.unlock();
            // The log starts over only once a checkpoint has copied all of it, which needs one to end
            // between two commits; a game leaves most of each frame for that. A failure (a full
            // disk) leaves the log as it is, to be copied at a later request.
            for (int attempt = 0; attempt < 50; ++attempt) {
                int inLog = 0, copied = 0;
                int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &inLog, &copied);
                if (rc != SQLITE_OK || copied >= inLog) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            lock.lock();
            requested_ = false;
            // No more than a few tries a second while a checkpoint keeps failing.
            wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop_; });
        }
        lock.unlock();
        sqlite3_close(db);
    }

    std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool stop_ = false;
    std::thread thread_;
};

Database::Database(std::filesystem::path file, Log& log, DatabaseOptions options)
    : file_(std::move(file)), log_(log), options_(options) {
    if (auto problem = openAndCheck()) keepAsideAndReopen(*problem);
}

Database::~Database() {
    checkpointer_.reset();
    close();
}

int Database::onCommit(void* self, sqlite3*, const char*, int pages) {
    if (pages < kCheckpointPages) return SQLITE_OK;
    auto& db = *static_cast<Database*>(self);
    // Started only once a checkpoint is due, so a short-lived connection never has a thread.
    if (!db.checkpointer_) db.checkpointer_ = std::make_unique<Checkpointer>(db.file_);
    db.checkpointer_->request();
    if (pages >= kMostPagesInLog)
        sqlite3_wal_checkpoint_v2(db.db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

std::string Database::quickCheck() {
    std::string verdict;
    Query check = query("PRAGMA quick_check(1)");
    if (check.next()) verdict = check.text(0);
    return verdict;
}

std::optional<std::string> Database::openAndCheck() {
    requireFileOrNothing(file_);
    for (auto suffix : kSiblingSuffixes) requireFileOrNothing(withSuffix(file_, suffix));
    // A missing file is simply a first start; only something already there can be damaged.
    const bool existed = occupied(file_);
    if (auto problem = existed ? notADatabase(file_) : std::nullopt) return problem;
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        close();
        if (existed && isDamage(rc)) return "it cannot be opened: " + message;
        if (mayStillRead(rc) && openReadOnly(existed)) return std::nullopt;
        throw Error(rc, "could not open " + file_.string() + ": " + message);
    }
    sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
    try {
        std::string verdict = quickCheck();
        if (verdict != "ok") {
            close();
            std::replace(verdict.begin(), verdict.end(), '\n', ' ');
            return "it fails the integrity check: " + verdict;
        }
        switchToWal();
        // Per connection. A commit is in the log, in the system's cache, when it returns: a killed
        // game loses nothing, and no frame waits for an fsync. The log is synced at checkpoints.
        run("PRAGMA synchronous = NORMAL");
        // The stores write only values their tables allow. Checking a CHECK's IN list builds two
        // temporary b-trees at every write, which cost more than the write itself; the checks still
        // hold for any other program that writes the file.
        run("PRAGMA ignore_check_constraints = ON");
        sqlite3_wal_autocheckpoint(db_, 0);
        sqlite3_wal_hook(db_, onCommit, this);
        // SQLite opens a file it may not write for reading by itself.
        readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
        if (readOnly_) log_.warning(file_.string() + std::string(kReadOnlyNote));
    } catch (const Error& e) {
        close();
        if (existed && isDamage(e.code())) return e.what();
        if (mayStillRead(e.code()) && openReadOnly(existed)) return std::nullopt;
        throw;
    }
    return std::nullopt;
}

void Database::switchToWal() {
    {
        Query mode = query("PRAGMA journal_mode");
        if (mode.next() && mode.text(0) == "wal") return;
    }
    // The switch needs the file to itself for a moment, and SQLite does not wait for that through
    // the busy handler: another process opening a new save at the same time is waited for here.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.busyTimeoutMs);
    for (;;) {
        try {
            run("PRAGMA journal_mode = WAL");
            return;
        } catch (const Error& e) {
            if ((e.code() & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() > deadline) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool Database::openReadOnly(bool existed) {
    if (!existed || !occupied(file_)) {
        std::error_code ec;
        const auto folder = file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
        if (!std::filesystem::is_directory(folder, ec)) return false;
        // Nothing was saved yet in a folder that may not be written: an empty store in memory reads
        // the defaults.
        if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            close();
            return false;
        }
        readOnly_ = true;
        run("PRAGMA query_only = ON");
        log_.warning(file_.string() + ": there are no saved values yet and the file cannot be created; " +
                     "nothing will be saved");
        return true;
    }
    // Without its -shm side file a WAL database can only be read as immutable, which ignores the
    // -wal; that is right only when the -wal holds nothing.
    std::error_code ec;
    auto wal = withSuffix(file_, "-wal");
    const bool walEmpty = !occupied(wal) || std::filesystem::file_size(wal, ec) == 0;
    for (const char* how : {"?mode=ro", "?mode=ro&immutable=1"}) {
        if (std::string_view(how).find("immutable") != std::string_view::npos && !walEmpty) break;
        std::string uri = fileUri(file_) + how;
        if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
            SQLITE_OK) {
            close();
            continue;
        }
        sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
        try {
            if (quickCheck() == "ok") {
                readOnly_ = true;
                run("PRAGMA query_only = ON");
                log_.warning(file_.string() + std::string(kReadOnlyNote));
                return true;
            }
        } catch (const Error&) {
        }
        close();
    }
    return false;
}

void Database::keepAsideAndReopen(const std::string& reason) {
    close();
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        aside = withSuffix(file_, ".damaged-" + std::to_string(n));
        bool free = !occupied(aside);
        for (auto suffix : kSiblingSuffixes) free = free && !occupied(withSuffix(aside, suffix));
        if (free && renameNoReplace(file_, aside)) break;
    }
    for (auto suffix : kSiblingSuffixes) {
        auto sibling = withSuffix(file_, suffix);
        if (occupied(sibling) && !renameNoReplace(sibling, withSuffix(aside, suffix)))
            throw Error(0, "could not keep " + sibling.string() + " aside: the new name was taken meanwhile");
    }
    try {
        syncFolder(file_.has_parent_path() ? file_.parent_path() : std::filesystem::path("."));
    } catch (const std::system_error& e) {
        log_.warning(e.what());
    }
    keptAside_ = aside;
    log_.warning(file_.string() + ": saved values could not be read; kept aside as " + aside.string() + " (" +
                 reason + "); starting with an empty store");
    if (auto problem = openAndCheck())
        throw Error(SQLITE_CANTOPEN, "a fresh database at " + file_.string() + " is not usable: " + *problem);
}

void Database::ensureTable(std::string_view name, std::string_view createSql) {
    std::string createIfAbsent(createSql);
    static constexpr std::string_view kCreate = "CREATE TABLE ";
    if (createIfAbsent.compare(0, kCreate.size(), kCreate) != 0)
        throw std::logic_error("table definition must start with CREATE TABLE: " + createIfAbsent);
    auto expected = expectedShape(name, createIfAbsent);
    if (readOnly_) {
        // Nothing can be written, so a missing table reads empty for as long as this connection lives.
        if (!tableShape(db_, name).empty()) {
            if (tableShape(db_, name) != expected) throw Error(SQLITE_SCHEMA, wrongShape(name));
            return;
        }
        run("PRAGMA query_only = OFF");
        run("CREATE TEMP " + createIfAbsent.substr(std::string_view("CREATE ").size()));
        run("PRAGMA query_only = ON");
        return;
    }
    createIfAbsent.insert(kCreate.size(), "IF NOT EXISTS ");
    // One writer at a time creates it and looks at it, so that processes starting together on a new
    // folder neither collide on the creation nor read a half-made schema.
    run("BEGIN IMMEDIATE");
    try {
        run(createIfAbsent);
        auto actual = tableShape(db_, name);
        if (actual != expected) throw Error(SQLITE_SCHEMA, wrongShape(name));
        run("COMMIT");
    } catch (...) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::string Database::wrongShape(std::string_view table) const {
    return file_.string() + ": table " + std::string(table) +
           " has other columns than this version of the game uses; the file is left as it is";
}

void Database::writeFailed(std::string_view what, std::string_view why) {
    if (failedWrites_++ > 0) return;
    log_.error("could not save " + std::string(what) + ": " + std::string(why) +
               "; the game goes on and keeps trying, and says so when saving works again");
}

void Database::savingWorksAgain() {
    log_.warning(file_.string() + ": saving works again; " + std::to_string(failedWrites_) +
                 (failedWrites_ == 1 ? " write was" : " writes were") + " not saved meanwhile");
    failedWrites_ = 0;
}

void Database::close() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    statements_.clear();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

int Database::control(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

Database::Transaction::Transaction(Database& db) : db_(&db), level_(db.depth_ + 1) {
    const bool outermost = level_ == 1;
    if (outermost) db.groupFailed_ = false;
    int rc = db.control(outermost ? std::string("BEGIN IMMEDIATE") : savepoint("SAVEPOINT", level_));
    ++db.depth_;
    if (rc != SQLITE_OK) {
        db.groupFailed_ = true;
        db.writeFailed("a group of values", std::string("could not begin: ") + sqlite3_errmsg(db.db_));
    }
}

Database::Transaction::~Transaction() {
    if (db_) end(false);
}

bool Database::Transaction::commit() {
    if (!db_) return true;
    Database& db = *db_;
    end(!db.groupFailed_);
    // An inner group is saved with the outermost, which fails it should anything in it fail.
    return !db.groupFailed_;
}

void Database::Transaction::end(bool keep) {
    Database& db = *db_;
    db_ = nullptr;
    --db.depth_;
    // SQLite itself rolls a whole transaction back on some errors (a full disk among them); then
    // there is nothing left to end.
    const bool open = !sqlite3_get_autocommit(db.db_);
    if (level_ > 1) {
        if (open && !keep) db.control(savepoint("ROLLBACK TO", level_));
        if (open) db.control(savepoint("RELEASE", level_));
        return;
    }
    if (!open) {
        if (keep) db.groupFailed_ = true;
        return;
    }
    if (keep && db.control("COMMIT") == SQLITE_OK) {
        db.writeSucceeded();
        return;
    }
    if (keep) {
        db.groupFailed_ = true;
        db.writeFailed("a group of values", sqlite3_errmsg(db.db_));
    }
    if (!sqlite3_get_autocommit(db.db_)) db.control("ROLLBACK");
}

sqlite3_stmt* Database::statement(std::string_view sql) {
    // A group that SQLite rolled back on an error must not go on as single commits.
    if (depth_ > 0 && sqlite3_get_autocommit(db_)) {
        groupFailed_ = true;
        throw Error(SQLITE_ABORT, file_.string() + ": the group of values this belongs to was rolled back");
    }
    auto it = statements_.find(sql);
    if (it != statements_.end()) {
        if (sqlite3_stmt_busy(it->second))
            throw std::logic_error("statement still running: " + std::string(sql));
        return it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                &stmt, nullptr);
    if (rc != SQLITE_OK) fail(rc, sql);
    statements_.emplace(std::string(sql), stmt);
    return stmt;
}

int Database::changes() const {
    return sqlite3_changes(db_);
}

void Database::fail(int code, std::string_view doing) const {
    if (depth_ > 0) groupFailed_ = true;
    throw Error(code, file_.string() + ": " + std::string(doing) + ": " + sqlite3_errmsg(db_));
}

Database::Query::~Query() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

void Database::Query::bind(int index, int64_t value) {
    int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) db_->fail(rc, "bind");
}

void Database::Query::bind(int index, double value) {
    int rc = sqlite3_bind_double(stmt_, index, value);
    if (rc != SQLITE_OK) db_->fail(rc, "bind");
}

void Database::Query::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT: SQLite copies the text, so a Query may outlive the string it was given.
    const auto transient = reinterpret_cast<sqlite3_destructor_type>(static_cast<intptr_t>(-1));
    int rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), transient, SQLITE_UTF8);
    if (rc != SQLITE_OK) db_->fail(rc, "bind");
}

void Database::Query::bindNull(int index) {
    int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK) db_->fail(rc, "bind");
}

bool Database::Query::next() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    db_->fail(rc, sqlite3_sql(stmt_));
}

Database::ColumnType Database::Query::type(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            return ColumnType::Integer;
        case SQLITE_FLOAT:
            return ColumnType::Real;
        case SQLITE_TEXT:
            return ColumnType::Text;
        case SQLITE_BLOB:
            return ColumnType::Blob;
        default:
            return ColumnType::Null;
    }
}

int64_t Database::Query::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double Database::Query::real(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string Database::Query::text(int column) const {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    int size = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

}  // namespace pb
