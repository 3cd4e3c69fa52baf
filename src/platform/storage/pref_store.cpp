/*
 * Stores typed values as rows of key, type name and value, and reads them back through converters
 * that check the stored form against the type. Single reads go through readAs and sets go through
 * write, so database errors are handled in one place for each. typeOf and list run the same
 * converters by way of valueText, so they agree with the getters on which entries count as
 * present.
 */
#include "platform/storage/pref_store.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace pb {
namespace {

// `value` has no declared type, so SQLite keeps each value as it was bound; the type column, not
// SQLite's own typing, says how to read it, so "42" the string never reads as 42 the integer.
constexpr std::string_view kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')), value) WITHOUT ROWID";
// The type is part of the condition, so a key holding another type gives no row and looks the same
// as an absent key.
constexpr std::string_view kSelectValue = "SELECT value FROM prefs WHERE key = ?1 AND type = ?2";
constexpr std::string_view kSelectType = "SELECT type, value FROM prefs WHERE key = ?1";
// Text compares by bytes under SQLite's default collation, so "Level" sorts before "level".
constexpr std::string_view kSelectAll = "SELECT key, type, value FROM prefs ORDER BY key";
constexpr std::string_view kDelete = "DELETE FROM prefs WHERE key = ?1";
// One statement replaces both type and value, so a key never keeps its old type with a new value,
// and a failed statement leaves the old row whole.
constexpr std::string_view kUpsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

// The inverse of prefTypeName, found by comparing against its results so that the names are
// spelled in one place. An unknown name gives nothing, and the callers then pass over the row.
std::optional<PrefType> parseType(std::string_view name) {
    for (PrefType type : {PrefType::Int, PrefType::Float, PrefType::String})
        if (prefTypeName(type) == name) return type;
    return std::nullopt;
}

// Each converter gives nothing for a value that does not fit its type, which only another program
// writing the file could leave; such an entry counts as absent everywhere.
std::optional<int> asInt(const Database::Query& row, int column) {
    if (row.type(column) != Database::ColumnType::Integer) return std::nullopt;
    int64_t value = row.integer(column);
    // SQLite integers have 64 bits. A stored 2147483648 is one above the largest 32-bit int and is
    // refused here rather than wrapped to a negative number.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// Integers are accepted too, because a column without a declared type keeps a whole number such as
// 3 as an integer if it was written that way.
std::optional<float> asFloat(const Database::Query& row, int column) {
    switch (row.type(column)) {
        case Database::ColumnType::Real:
        case Database::ColumnType::Integer:
            return static_cast<float>(row.real(column));
        // SQLite stores a bound NaN as NULL.
        case Database::ColumnType::Null:
            return std::numeric_limits<float>::quiet_NaN();
        default:
            return std::nullopt;
    }
}

std::optional<std::string> asString(const Database::Query& row, int column) {
    if (row.type(column) != Database::ColumnType::Text) return std::nullopt;
    return row.text(column);
}

std::string floatText(float value) {
    char buffer[32];
    // Without a precision, to_chars gives the shortest text that reads back to the same float, so
    // 0.1f becomes "0.1" and not the digits of its double value. It writes no terminating zero, so
    // the end comes from result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Besides making the text for list, this tells typeOf whether the value fits its type: nothing
// comes back when the converter refuses it.
std::optional<std::string> valueText(PrefType type, const Database::Query& row, int column) {
    switch (type) {
        case PrefType::Int:
            if (auto value = asInt(row, column)) return std::to_string(*value);
            break;
        case PrefType::Float:
            if (auto value = asFloat(row, column)) return floatText(*value);
            break;
        case PrefType::String:
            return asString(row, column);
    }
    return std::nullopt;
}

std::string quoted(std::string_view key) {
    return "'" + std::string(key) + "'";
}

// Reads `key` as `type`, or gives nothing when absent, of another type or unreadable.
template <class Convert>
auto readAs(Database& db, std::string_view key, PrefType type, Convert convert)
    -> decltype(convert(std::declval<const Database::Query&>(), 0)) {
    try {
        auto row = db.query(kSelectValue, key, prefTypeName(type));
        // The key is the primary key, so there is at most one row and no loop is needed. No row, a
        // refused value and a logged error all end as nothing, which the getters turn into the
        // default.
        if (row.next()) return convert(row, 0);
    } catch (const Database::Error& e) {
        db.log().error("could not read saved value " + quoted(key) + ": " + e.what());
    }
    return std::nullopt;
}

}  // namespace

std::string_view prefTypeName(PrefType type) {
    switch (type) {
        case PrefType::Int:
            return "int";
        case PrefType::Float:
            return "float";
        case PrefType::String:
            return "string";
    }
    return "";
}

PrefStore::PrefStore(Database& db) : db_(db) {
    db_.ensureTable("prefs", kCreateTable);
}

// Shared by the three setters. Success is reported to the Database as well as failure, since it
// warns once for a run of failures and has to learn when that run ends.
template <class V>
bool PrefStore::write(std::string_view key, PrefType type, const V& value) {
    try {
        db_.run(kUpsert, key, prefTypeName(type), value);
    } catch (const Database::Error& e) {
        db_.writeFailed("value " + quoted(key), e.what());
        return false;
    }
    db_.writeSucceeded();
    return true;
}

bool PrefStore::deleteKey(std::string_view key) {
    try {
        // Deleting a key that is not there is no error in SQL, so it returns true as well.
        db_.run(kDelete, key);
        return true;
    } catch (const Database::Error& e) {
        db_.log().error("could not delete saved value " + quoted(key) + ": " + e.what());
        return false;
    }
}

int PrefStore::getInt(std::string_view key, int def) const {
    return readAs(db_, key, PrefType::Int, asInt).value_or(def);
}

bool PrefStore::setInt(std::string_view key, int value) {
    return write(key, PrefType::Int, value);
}

float PrefStore::getFloat(std::string_view key, float def) const {
    // A stored NaN is a present value and is returned as NaN; the default is used only when
    // nothing was read.
    return readAs(db_, key, PrefType::Float, asFloat).value_or(def);
}

bool PrefStore::setFloat(std::string_view key, float value) {
    // Every float is exactly representable as a double, so widening loses nothing and the later
    // narrowing gives the same float back.
    return write(key, PrefType::Float, static_cast<double>(value));
}

std::string PrefStore::getString(std::string_view key, std::string_view def) const {
    auto value = readAs(db_, key, PrefType::String, asString);
    return value ? std::move(*value) : std::string(def);
}

bool PrefStore::setString(std::string_view key, std::string_view value) {
    return write(key, PrefType::String, value);
}

std::optional<PrefType> PrefStore::typeOf(std::string_view key) const {
    try {
        auto row = db_.query(kSelectType, key);
        if (row.next()) {
            auto type = parseType(row.text(0));
            // The value is checked along with the type name, so a row marked int that holds
            // 2147483648 counts as absent here just as it does in getInt.
            if (type && valueText(*type, row, 1)) return type;
        }
    } catch (const Database::Error& e) {
        db_.log().error("could not read saved value " + quoted(key) + ": " + e.what());
    }
    return std::nullopt;
}

std::vector<PrefEntry> PrefStore::list() const {
    std::vector<PrefEntry> entries;
    try {
        auto row = db_.query(kSelectAll);
        // Rows that do not fit are skipped without a message. If an error stops the loop, the
        // entries gathered before it are still returned.
        while (row.next()) {
            auto type = parseType(row.text(1));
            if (!type) continue;
            auto value = valueText(*type, row, 2);
            if (!value) continue;
            PrefEntry entry{row.text(0), *type, std::move(*value)};
            entries.push_back(std::move(entry));
        }
    } catch (const Database::Error& e) {
        db_.log().error(std::string("could not list saved values: ") + e.what());
    }
    return entries;
}

}  // namespace pb
