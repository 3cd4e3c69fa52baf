/*
 * Turns a level-progress file into a decoded record or a reason why there is none, and writes
 * records back. Loading first reads without touching the disk, and a Damaged result alone leads on
 * to the rename and the warning, so a world with no file yet starts quietly. The result begins as
 * Missing, becomes Damaged before the file is opened and Read after decoding, which lets each
 * early return carry the right status.
 */
#include "platform/formats/level_progress_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <system_error>

#include "platform/storage/atomic_file.h"

namespace pb {

LevelProgressRead readLevelProgress(const std::filesystem::path& file) {
    LevelProgressRead out;
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    // A missing file may show up in `ec` as well as in the type, so that one error code still
    // counts as Missing. Another error, such as a folder that may not be searched, becomes Damaged
    // with the system's message.
    if (ec || status.type() == std::filesystem::file_type::not_found) {
        if (ec && ec != std::errc::no_such_file_or_directory) {
            out.status = LevelProgressRead::Status::Damaged;
            out.why = file.string() + ": " + ec.message();
        }
        return out;
    }
    out.status = LevelProgressRead::Status::Damaged;
    if (!std::filesystem::is_regular_file(status)) {
        out.why = file.string() + ": not a file";
        return out;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        out.why = file.string() + ": cannot be opened";
        return out;
    }
    // One byte more than the limit is read, so a larger file is told apart without reading it all.
    std::string bytes(kMaxLevelDataBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        out.why = file.string() + ": cannot be read";
        return out;
    }
    // A file shorter than the buffer ends with eof and fail set but not bad, so it gets this far.
    // The zero padding must go, or the decoder would take it for file content.
    bytes.resize(static_cast<size_t>(in.gcount()));
    std::string why;
    out.record = decodeLevelData(bytes, &why);
    if (!out.record) {
        out.why = file.string() + ": " + why;
        return out;
    }
    out.status = LevelProgressRead::Status::Read;
    return out;
}

std::filesystem::path keepAside(const std::filesystem::path& file) {
    for (int n = 1;; ++n) {
        std::filesystem::path aside = file.string() + ".damaged-" + std::to_string(n);
        // The kernel checks for the target and renames in one step, so a file that appears
        // meanwhile is not overwritten. If `.damaged-1` exists the call fails with EEXIST and the
        // loop tries `.damaged-2`.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            syncFolder(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
            return aside;
        }
        // Other errors would come back for each number tried, so they end the loop by throwing.
        if (errno != EEXIST)
            throw std::system_error(errno, std::generic_category(),
                                    "could not keep " + file.string() + " aside as " + aside.string());
    }
}

std::optional<LevelDataRecord> loadLevelProgress(const std::filesystem::path& file, Log& log) {
    LevelProgressRead read = readLevelProgress(file);
    if (read.status != LevelProgressRead::Status::Damaged) return read.record;
    try {
        auto aside = keepAside(file);
        log.warning("level progress could not be read (" + read.why + "); kept aside as " + aside.string() +
                    "; the world starts afresh");
    } catch (const std::system_error& e) {
        log.warning("level progress could not be read (" + read.why + ") nor kept aside: " + e.what());
    }
    return std::nullopt;
}

void saveLevelProgress(const std::filesystem::path& file, const LevelDataRecord& record) {
    atomicWriteFile(file, encodeLevelData(record));
}

}  // namespace pb
