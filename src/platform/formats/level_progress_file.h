#pragma once
// A world's level-progress file on disk: read whole, checked, and kept aside when damaged; saved
// by replacing it atomically.
//
// Contract:
// - readLevelProgress never changes the disk: a missing file is `Missing`, a file that cannot be
//   read or decoded is `Damaged` with the reason (naming the file and the byte).
// - loadLevelProgress reads; a damaged file is renamed to the first free `<name>.damaged-N`
//   (never replacing anything), the folder is flushed and a warning naming both files goes to the
//   log, so the caller starts afresh without losing what the player had.
// - saveLevelProgress encodes and replaces the file atomically (temporary file, flush, rename,
//   flush of the folder); throws std::system_error naming the file, leaving the old one intact.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/formats/level_data_format.h"

namespace pb {

struct LevelProgressRead {
    enum class Status { Read, Missing, Damaged } status = Status::Missing;
    std::optional<LevelDataRecord> record;
    std::string why;  // for Damaged
};

LevelProgressRead readLevelProgress(const std::filesystem::path& file);
std::optional<LevelDataRecord> loadLevelProgress(const std::filesystem::path& file, Log& log);
void saveLevelProgress(const std::filesystem::path& file, const LevelDataRecord& record);

// Renames `file` to the first free `<file>.damaged-N` and flushes the folder; returns the new name.
// Throws std::system_error when that cannot be done.
std::filesystem::path keepAside(const std::filesystem::path& file);

}  // namespace pb
