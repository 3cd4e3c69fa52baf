#pragma once
// Shared by the harnesses whose parser reads a file by name from a content folder: a scratch
// content folder made once per process, whose entries point at the game's own content except
// the file being fuzzed, which each input overwrites.
#include <filesystem>
#include <string>
#include <string_view>

namespace pb::fuzz {

// The game's content folder (the source tree's content/).
std::filesystem::path realContent();

class ScratchContent {
  public:
    // `fuzzedFolder` ("scenes", "templates", ...) becomes a real folder holding links to the
    // real files of that folder; every other entry of the content folder is a link.
    explicit ScratchContent(const std::string& fuzzedFolder);
    ~ScratchContent();
    ScratchContent(const ScratchContent&) = delete;
    ScratchContent& operator=(const ScratchContent&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // Writes the input as `relative` under the root, replacing what was there.
    std::filesystem::path write(const std::string& relative, std::string_view bytes) const;

  private:
    std::filesystem::path root_;
};

}  // namespace pb::fuzz
