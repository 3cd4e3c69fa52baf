/*
 * Makes a randomly named folder under the system's temporary directory and deletes it with its
 * contents on destruction.
 */
#include "test_world.h"

#include <random>

namespace pb::test {

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("pawbound-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // Passing an error code makes a failed delete go unnoticed instead of throwing from the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace pb::test
