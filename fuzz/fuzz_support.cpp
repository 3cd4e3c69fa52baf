/*
 * Builds a per-process copy of the content folder out of symbolic links, with one real folder in
 * which inputs can be written. The constructor lays out the tree, write() swaps a link or an
 * earlier input for a new file, and the destructor removes it all.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace pb::fuzz {

namespace fs = std::filesystem;

fs::path realContent() {
    return PB_CONTENT_DIR;
}

ScratchContent::ScratchContent(const std::string& fuzzedFolder) {
    // Memory-backed when the machine has it: every input is a file write.
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    // The process id keeps fuzzers running in parallel out of each other's trees.
    root_ = base / ("pawbound-fuzz-" + std::to_string(getpid()));
    // Clears what a dead process with the same id may have left; remove_all deletes links without
    // following them.
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (const auto& entry : fs::directory_iterator(realContent())) {
        const fs::path name = entry.path().filename();
        if (name == fuzzedFolder) {
            fs::create_directory(root_ / name);
            for (const auto& file : fs::directory_iterator(entry.path()))
                fs::create_symlink(file.path(), root_ / name / file.path().filename());
        } else {
            fs::create_symlink(entry.path(), root_ / name);
        }
    }
    if (!fs::exists(root_ / fuzzedFolder)) fs::create_directory(root_ / fuzzedFolder);
}

ScratchContent::~ScratchContent() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

fs::path ScratchContent::write(const std::string& relative, std::string_view bytes) const {
    const fs::path path = root_ / relative;
    std::error_code ec;
    fs::remove(path, ec);  // a link to the real file must not be written through
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path.string());
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

}  // namespace pb::fuzz
