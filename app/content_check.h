#pragma once
// The check of a whole content folder that `check-content` prints and `play` runs before it
// starts, so that a fault in any file stops the game at the door, never in the middle of play.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace pb::app {

struct ContentCheck {
    size_t files = 0;
    std::vector<std::string> errors;     // each names the file and the place in it
    std::vector<std::string> unchecked;  // asset kinds whose folder the content lacks
};

// Project settings, scenes, templates, animator controllers, terrain height maps (in their own
// folder and as scenes and templates use them), the headers of the sound files and play scripts.
ContentCheck checkContentFolder(const std::filesystem::path& root);

}  // namespace pb::app
