#pragma once
// The persisted key-value store of saved values: integers, floats and strings by key, one value of
// one type per key, kept in table `prefs` of a save Database.
//
// Contract:
// - A key is any text, blanks and all, compared byte for byte ("Level" and "level" are two keys).
// - Reading an absent key, or a key that holds another type, gives the default.
// - Setting a key replaces what it held, whatever its type.
// - A set returns once the value is committed to disk. When it cannot be saved the set logs an error
//   and returns false, and the key keeps its old value; a read that fails logs an error and gives
//   the default. Nothing is cached: another connection's writes are read at once.
// - The Database must outlive the store; see Database for the order of creating stores.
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

}  // namespace pb
