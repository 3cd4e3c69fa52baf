#pragma once
// The animator controllers of a content directory (NAME.json), loaded by name on first use and
// kept; animators reach it as the engine service AnimatorControllerLibrary.
//
// A file that fails to load is remembered with its errors and not read again until reload() or
// clear(), so a broken controller costs one parse and one set of messages, not one per animator.
// Names are plain file stems: a name with a path separator or "..", or other than letters,
// digits, '_', '-', '.' and ' ', is refused without touching the file system.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator_controller.h"

namespace pb {

class AnimatorControllerLibrary {
  public:
    explicit AnimatorControllerLibrary(std::filesystem::path directory) : directory_(std::move(directory)) {}

    // Null when missing or broken; errors(name) then says why.
    std::shared_ptr<const AnimatorController> load(const std::string& name);
    const std::vector<std::string>& errors(const std::string& name) const;
    // A controller built in code (tests, tools) under a name, in place of any file.
    void add(const std::string& name, std::shared_ptr<const AnimatorController> controller);
    void reload(const std::string& name) { entries_.erase(name); }
    void clear() { entries_.clear(); }

    // Stems of every .json file in the directory, sorted.
    std::vector<std::string> names() const;
    // Loads every file; the errors of all that fail (for content checks).
    std::vector<std::string> validateAll();
    const std::filesystem::path& directory() const { return directory_; }

  private:
    struct Entry {
        std::shared_ptr<const AnimatorController> controller;
        std::vector<std::string> errors;
    };
    Entry read(const std::string& name) const;

    std::filesystem::path directory_;
    std::map<std::string, Entry> entries_;
};

}  // namespace pb
