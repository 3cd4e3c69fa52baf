#pragma once
// One SQLite connection to a save file, shared by the stores that keep their tables in it.
//
// Contract:
// - Opening checks the file (it opens, is a database, passes `PRAGMA quick_check`) and every table a
//   store asks for with ensureTable() has the expected columns. A file that fails any check is kept
//   aside, never deleted: it and its -wal, -shm and -journal siblings are renamed to the first unused
//   `<file>.damaged-N`, a warning naming both files goes to the log, and a fresh empty database
//   takes its place. Any other failure (busy, I/O, a folder that cannot be written) throws Error and
//   touches no file.
// - Every statement commits before it returns (autocommit, WAL journal, `synchronous=FULL`).
// - SQL text is prepared once and cached; values only ever reach SQL as bound parameters.
// - Create every store on a Database before writing through any of them: a table found damaged
//   later replaces the whole file, and values written before that stay in the kept-aside copy.
// - Not thread-safe; one Query per SQL text may be open at a time.
#include <cstdint>
#include <filesystem>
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

    // Throws Error when no usable database can be had at `file` (for instance its folder is missing).
    Database(std::filesystem::path file, Log& log);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::filesystem::path& file() const { return file_; }
    Log& log() const { return log_; }
    // True when a damaged file was kept aside since this object opened it.
    bool recovered() const { return !keptAside_.empty(); }
    // The last name a damaged file was kept aside as; empty when none.
    const std::filesystem::path& keptAside() const { return keptAside_; }

    // Creates the table when absent; when present with other columns than `createSql` gives it, the
    // file is treated as damaged (see above) and all tables ensured so far are created afresh.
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
    struct TableDef {
        std::string name;
        std::string createSql;
    };
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    // Returns why the file is damaged, or nothing when it is usable.
    std::optional<std::string> openAndCheck();
    void keepAsideAndReopen(const std::string& reason);
    void close();
    sqlite3_stmt* statement(std::string_view sql);
    int changes() const;
    [[noreturn]] void fail(int code, std::string_view doing) const;

    std::filesystem::path file_;
    Log& log_;
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*, StringHash, std::equal_to<>> statements_;
    std::vector<TableDef> tables_;
    std::filesystem::path keptAside_;
};

}  // namespace pb
