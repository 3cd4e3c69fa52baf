#pragma once
// Replacing a saved file so that a crash or power cut leaves either the old or the new content,
// never a mix.
//
// Contract: atomicWriteFile writes `bytes` to a fresh temporary file beside `target`, flushes it to
// the disk, renames it over `target` and flushes the folder, then returns. On any failure it throws
// std::system_error naming the file and the step, removes its temporary file and leaves `target` as
// it was. The new file is readable by its owner only (saved state is private). A crash between
// the steps can leave a `<name>.tmp-XXXXXX` file behind, never a damaged target.
#include <filesystem>
#include <string_view>

namespace pb {

void atomicWriteFile(const std::filesystem::path& target, std::string_view bytes);

// Flushes a folder's entries (new and renamed names) to the disk; throws std::system_error.
void syncFolder(const std::filesystem::path& folder);

}  // namespace pb
