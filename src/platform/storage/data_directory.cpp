/*
 * Chooses the save folder once, at construction, creates it, and then builds file paths inside it.
 * resolve gets its environment lookup as a function, so the choice can be made with substitute
 * variables and without creating a folder.
 */
#include "platform/storage/data_directory.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace pb {
namespace {

constexpr std::string_view kAppFolder = "pawbound";

}  // namespace

DataDirectory::DataDirectory(const std::filesystem::path& explicitPath)
    : DataDirectory(explicitPath, [](const char* name) { return std::getenv(name); }) {}

DataDirectory::DataDirectory(const std::filesystem::path& explicitPath, const Environment& environment)
    : root_(resolve(explicitPath, environment)) {
    std::error_code ec;
    std::filesystem::create_directories(root_, ec);
    // create_directories reports no error when the name exists as a file, hence the second check.
    if (ec || !std::filesystem::is_directory(root_))
        throw std::runtime_error("could not create the data folder " + root_.string() +
                                 (ec ? ": " + ec.message() : ": a file of that name is in the way"));
}

std::filesystem::path DataDirectory::resolve(const std::filesystem::path& explicitPath,
                                             const Environment& environment) {
    // Used as given, so a relative path depends on the working directory.
    if (!explicitPath.empty()) return explicitPath;
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = environment("XDG_DATA_HOME");
    // An unset, empty or relative value falls through to HOME.
    if (xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / kAppFolder;
    const char* home = environment("HOME");
    // An empty HOME counts as unset; joining it would give a path relative to the working
    // directory.
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / kAppFolder;
    throw std::runtime_error("no data folder: give one with --data-dir, or set XDG_DATA_HOME or HOME");
}

std::filesystem::path DataDirectory::path(std::string_view name) const {
    // The slash test also catches absolute names, which would replace root_ entirely when joined.
    // A NUL would cut the name short once it is passed on as a C string. Dots within a name are
    // fine, as in "a..b".
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        throw std::invalid_argument("not a plain file name for the data folder: \"" + std::string(name) +
                                    "\"");
    return root_ / name;
}

}  // namespace pb
