#pragma once
// The persisted key-value store of saved values: integers, floats and strings by key, one value of
// one type per key, kept in table `prefs` of a save Database.
//
// Contract:
// - A key is any text, blanks and all, compared byte for byte ("Level" and "level" are two keys).
// - Reading an absent key, or a key that holds another type, gives the default.
// - Setting a key replaces what it held, whatever its type.
// - A set returns once the value is committed (see Database for what that survives). When it cannot
//   be saved the set returns false and the key keeps its old value; the Database says so once for a
//   run of failures. A read that fails logs an error and gives the default. Nothing is cached:
//   another connection's writes are read at once.
// - The Database must outlive the store.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/database.h"

namespace pb {

enum class PrefType { Int, Float, String };

// "int", "float" or "string": the names stored in the file and shown by the prefs command.
std::string_view prefTypeName(PrefType type);

struct PrefEntry {
    std::string key;
    PrefType type;
    std::string value;  // decimal integer, shortest float text that reads back exactly, or the string
};

class PrefStore {
  public:
    explicit PrefStore(Database& db);

    // True when the save file was damaged and kept aside, so saved values were lost to this run.
    bool recovered() const { return db_.recovered(); }
    // Begins a group of writes saved whole or not at all, over every store on the same Database
    // (the saved values and the wallet share one); see Database::Transaction.
    Database::Transaction transaction() { return db_.transaction(); }

    int getInt(std::string_view key, int def = 0) const;
    bool setInt(std::string_view key, int value);
    // NaN and infinities are kept as they are.
    float getFloat(std::string_view key, float def = 0.f) const;
    bool setFloat(std::string_view key, float value);
    std::string getString(std::string_view key, std::string_view def = "") const;
    bool setString(std::string_view key, std::string_view value);

    // Removes the key, so that it reads its default again. True when nothing of it is left
    // (also when it was not there); false, with an error logged, when that cannot be saved.
    bool deleteKey(std::string_view key);

    bool hasKey(std::string_view key) const { return typeOf(key).has_value(); }
    std::optional<PrefType> typeOf(std::string_view key) const;
    // Every entry, sorted by key bytes.
    std::vector<PrefEntry> list() const;

  private:
    template <class V>
    bool write(std::string_view key, PrefType type, const V& value);

    Database& db_;
};

// Begins a group of writes on `store`'s Database, or an empty group when there is no store (a
// world without a save).
inline Database::Transaction saveTogether(PrefStore* store) {
    return store ? store->transaction() : Database::Transaction();
}

}  // namespace pb
