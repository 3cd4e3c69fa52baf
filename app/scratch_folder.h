#pragma once
// A folder of its own under the system's temporary folder, removed with everything in it when
// the object goes: the data folder of a run that must leave nothing of a player's behind.
#include <filesystem>
#include <random>
#include <string>

namespace pb::app {

class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& prefix = "pawbound-") {
        std::random_device rd;
        path_ =
            std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace pb::app
