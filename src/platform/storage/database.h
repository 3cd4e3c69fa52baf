#pragma once
// One SQLite connection to a save file, shared by the stores that keep their tables in it.
//
// Contract:
// - Only a file that SQLite reports as damaged is ever kept aside: one that does not begin with
//   SQLite's header (what SQLite calls SQLITE_NOTADB), or one where opening or `PRAGMA quick_check`
//   gives SQLITE_CORRUPT, SQLITE_NOTADB or a failed check. It and its -wal, -shm and -journal
//   siblings are renamed to the first unused `<file>.damaged-N`, never deleted; a warning naming
//   both files goes to the log, and a fresh empty database takes its place.
// - Every other failure to open throws Error naming the file and touches no file: a folder or other
//   non-file at the file's name or a side file's, a file that may not be read, a lock held longer
//   than the busy timeout, a table whose columns differ from what ensureTable asks for (say a file
//   of another version of the game).
// - A file that can be read but not written (a read-only folder or file, a full disk that leaves no
//   room even to open it) is opened for reading only: readOnly() is true, reads work and every
//   write fails. A missing file that cannot be created reads as an empty store.
// - Every statement commits before it returns (autocommit, WAL journal, `synchronous=NORMAL`):
//   once a call returns, a crash or kill of the game loses nothing; only a power cut or a crash of
//   the system may lose the last writes. No write waits for the disk to flush: copying the log
//   into the file (a checkpoint, with its flushes) runs on a thread of its own, with a connection
//   of its own, once the log has grown by about a thousand pages. Only writes with no pause between
//   them for four thousand pages or so (a tight loop) make a write run a checkpoint itself.
// - The stores report their writes through writeFailed / writeSucceeded, so that a disk that fills
//   up or turns read-only is said once (not at every frame's write) and once more when saving works
//   again; every write still tries.
// - SQL text is prepared once and cached; values only ever reach SQL as bound parameters.
// - Processes may open the same file at once, also one that is still missing: waits for
//   another's lock last up to the busy timeout.
// - Not thread-safe; one Query per SQL text may be open at a time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pb {

struct DatabaseOptions {
    // Long enough for a `pawbound prefs set` from another process to finish while the game runs.
    int busyTimeoutMs = 5000;
};

class Database {
  public:
    class Error : public std::runtime_error {
      public:
        Error(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
        int code() const { return code_; }  // SQLite result code, 0 when not from SQLite

      private:
        int code_;
    };

    enum class ColumnType { Integer, Real, Text, Blob, Null };

    // A running statement; resets its statement when it goes out of scope so the cached statement
    // holds no read lock between calls.
    class Query {
      public:
        Query(Database& db, sqlite3_stmt* stmt) : db_(&db), stmt_(stmt) {}
        Query(Query&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }
        Query(const Query&) = delete;
        Query& operator=(const Query&) = delete;
        Query& operator=(Query&&) = delete;
        ~Query();

        void bind(int index, int64_t value);
        void bind(int index, int value) { bind(index, static_cast<int64_t>(value)); }
        void bind(int index, double value);
        void bind(int index, std::string_view text);
        void bind(int index, const std::string& text) { bind(index, std::string_view(text)); }
        void bind(int index, const char* text) { bind(index, std::string_view(text)); }
        void bindNull(int index);

        // Steps once: true while a row is available, false when done. Throws Error on failure.
        bool next();
        ColumnType type(int column) const;
        int64_t integer(int column) const;
        double real(int column) const;
        std::string text(int column) const;  // keeps embedded NUL bytes

      private:
        Database* db_;
        sqlite3_stmt* stmt_;
    };

    // A group of writes that is saved whole or not at all. Begun on a Database it is a transaction
    // that holds the write lock (other processes wait, up to their busy timeout); begun inside another
    // it is a savepoint, so groups nest. commit() gives true once the group is saved: the outermost
    // commits to the file, an inner one joins the group around it. It gives false, and the group is
    // rolled back, when any statement since the group began failed, when it could not begin, or
    // when the commit failed; a failure inside an inner group fails the groups around it too, which
    // are then not whole. Ended without commit() it is rolled back (an inner one by itself: the
    // groups around it go on). A default-constructed one
    // belongs to no Database (a world without a save): it does nothing and commits true.
    class Transaction {
      public:
        Transaction() = default;
        explicit Transaction(Database& db);
        Transaction(Transaction&& other) noexcept : db_(other.db_), level_(other.level_) {
            other.db_ = nullptr;
        }
        Transaction& operator=(Transaction&&) = delete;
        Transaction(const Transaction&) = delete;
        ~Transaction();
        bool commit();

      private:
        void end(bool keep);
        Database* db_ = nullptr;
        int level_ = 0;  // 1 for the outermost
    };
    Transaction transaction() { return Transaction(*this); }
    // True while a group is open on this connection.
    bool inTransaction() const { return depth_ > 0; }

    // Throws Error when no usable database can be had at `file` (for instance its folder is missing).
    Database(std::filesystem::path file, Log& log, DatabaseOptions options = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::filesystem::path& file() const { return file_; }
    Log& log() const { return log_; }
    // True when a damaged file was kept aside since this object opened it.
    bool recovered() const { return !keptAside_.empty(); }
    // The last name a damaged file was kept aside as; empty when none.
    const std::filesystem::path& keptAside() const { return keptAside_; }
    // True when the file could be opened for reading only; every write fails.
    bool readOnly() const { return readOnly_; }

    // Called by a store after a write it could not save (`what` names the value, `why` is the
    // error): the first of a run of failures is logged as an error, the others only counted.
    void writeFailed(std::string_view what, std::string_view why);
    // Called by a store after a saved write; ends a run of failures with a warning saying how many
    // writes were lost.
    void writeSucceeded() {
        if (failedWrites_ > 0) savingWorksAgain();
    }
    // Writes that failed since saving last worked.
    int failedWrites() const { return failedWrites_; }

    // Creates the table when absent (an empty one, for this connection only, when read-only); throws
    // Error when it is present with other columns than `createSql` gives it.
    void ensureTable(std::string_view name, std::string_view createSql);

    // Prepares (or reuses) `sql` and binds `args` to ?1, ?2, ...
    template <class... Args>
    Query query(std::string_view sql, const Args&... args) {
        Query q(*this, statement(sql));
        int index = 0;
        (q.bind(++index, args), ...);
        return q;
    }
    // Runs a statement that returns no rows to completion; returns the number of rows changed.
    template <class... Args>
    int run(std::string_view sql, const Args&... args) {
        Query q = query(sql, args...);
        while (q.next()) {
        }
        return changes();
    }

  private:
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    // Returns why the file is damaged, or nothing when it is usable; throws Error for other failures.
    std::optional<std::string> openAndCheck();
    // Opens the file for reading only; false when even that gives no readable database.
    bool openReadOnly(bool existed);
    // Gives the verdict of `PRAGMA quick_check`; "ok" for a healthy file.
    std::string quickCheck();
    void switchToWal();
    void keepAsideAndReopen(const std::string& reason);
    void close();
    void savingWorksAgain();
    // Runs a statement that begins or ends a group, outside the statement cache and its checks.
    int control(const std::string& sql);
    std::string wrongShape(std::string_view table) const;
    // SQLite's hook after each commit on this connection, with the pages now in the log.
    static int onCommit(void* self, sqlite3*, const char*, int pages);
    sqlite3_stmt* statement(std::string_view sql);
    int changes() const;
    [[noreturn]] void fail(int code, std::string_view doing) const;

    std::filesystem::path file_;
    Log& log_;
    DatabaseOptions options_;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    class Checkpointer;
    std::unique_ptr<Checkpointer> checkpointer_;  // started when first needed
    int failedWrites_ = 0;
    int depth_ = 0;                     // open groups
    mutable bool groupFailed_ = false;  // a statement failed since the outermost group began
    std::unordered_map<std::string, sqlite3_stmt*, StringHash, std::equal_to<>> statements_;
    std::filesystem::path keptAside_;
};

}  // namespace pb
