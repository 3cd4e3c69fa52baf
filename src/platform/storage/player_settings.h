#pragma once
// The player's desktop settings: window size and fullscreen, picture quality, the mix levels and
// the camera's vertical direction. They live in settings.json of the config folder, never in the
// saved game, and change nothing a headless run does.
#include <filesystem>
#include <string>
#include <vector>

namespace pb {

class Log;

struct PlayerSettings {
    static constexpr int kMinSide = 640, kMaxSide = 16384;
    static constexpr float kMinDrawDistance = 50, kMaxDrawDistance = 2000;

    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool shadows = true;
    float drawDistance = 1000;  // metres; the far plane of the cameras when nearer than theirs
    float masterVolume = 1;
    float musicVolume = 1;
    float effectsVolume = 1;
    bool invertCamera = false;

    std::string toJson() const;
    // Reads a settings file's text: every key it holds is range-checked, and a key out of range
    // or of the wrong kind keeps its default with a problem naming the file and the key; unknown
    // keys are problems too. False (all defaults) when the text is not a record at all.
    bool fromJson(const std::string& text, const std::string& fileName, std::vector<std::string>& problems);
};

// The window sizes the panel offers, smallest first.
const std::vector<std::pair<int, int>>& offeredResolutions();

// Reads `file`: a missing file gives the defaults; a file that is not a settings record is kept
// aside as `<file>.damaged-N` and the defaults are used; each problem is logged as a warning.
PlayerSettings loadSettingsFile(const std::filesystem::path& file, Log& log);

}  // namespace pb
