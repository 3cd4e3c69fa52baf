#pragma once
// The level-progress record of a world and its file form: one `LevelData` object in the binary
// object format (MS-NRBF) that .NET's BinaryFormatter writes.
//
// Contract:
// - encodeLevelData writes exactly what BinaryFormatter writes for a class `LevelData` with the
//   fields Stars (int[]), highScore (int), Levels (bool[]), IsGameStartedFirstTime (bool) in
//   that order: header, library, class record, the arrays in member order, end. A null array is
//   ObjectNull and no array record.
// - decodeLevelData reads files written by any such program: members matched by name, plain or
//   as auto-property backing fields (`<Stars>k__BackingField`), any library name, a namespaced
//   class name. It accepts nothing else (see the reader's comment), and on any fault returns
//   nothing with `why` naming the byte offset and the fault; it never returns part of a record
//   and never allocates more than the bytes it was given can hold.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

struct LevelDataRecord {
    std::optional<std::vector<int32_t>> Stars;  // nullopt: a null array
    int32_t highScore = 0;
    std::optional<std::vector<bool>> Levels;
    bool IsGameStartedFirstTime = false;

    bool operator==(const LevelDataRecord&) const = default;
};

// A file larger than this is not a progress file; 100,000 levels fit with room to spare.
constexpr size_t kMaxLevelDataBytes = 1u << 20;
constexpr int32_t kMaxLevelStars = 3;

std::string encodeLevelData(const LevelDataRecord& record);
std::optional<LevelDataRecord> decodeLevelData(std::string_view bytes, std::string* why = nullptr);

}  // namespace pb
