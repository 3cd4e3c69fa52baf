#pragma once
// The folder where the game keeps everything it saves, and the only way to name files in it.
//
// Contract:
// - The folder is the explicit path when one is given, else `$XDG_DATA_HOME/pawbound` when that
//   variable holds an absolute path, else `$HOME/.local/share/pawbound`. It is created with its
//   parents on construction; failing that, or with no explicit path, no usable XDG_DATA_HOME and
//   no HOME, the constructor throws std::runtime_error.
// - path(name) accepts a plain file name only. Names that are empty, absolute, ".", "..", contain a
//   '/' or a NUL byte throw std::invalid_argument, so a name from outside cannot reach beyond it.
#include <filesystem>
#include <functional>
#include <string_view>

namespace pb {

class DataDirectory {
  public:
    // Gives the value of an environment variable, or null when unset.
    using Environment = std::function<const char*(const char*)>;

    explicit DataDirectory(const std::filesystem::path& explicitPath = {});
    DataDirectory(const std::filesystem::path& explicitPath, const Environment& environment);

    // Where the folder would be, without creating it.
    static std::filesystem::path resolve(const std::filesystem::path& explicitPath,
                                         const Environment& environment);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path path(std::string_view name) const;

  private:
    std::filesystem::path root_;
};

}  // namespace pb
