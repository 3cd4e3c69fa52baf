/*
 * Turns the settings into JSON text and back, and loads them from disk with a fallback to the
 * defaults. Loading checks that the file exists and its size, then parses the text and checks it
 * key by key, gathering problems as text. One bad key costs only that setting, while a file that
 * cannot be used as a whole is moved aside and replaced by defaults. The problems are logged
 * together at the end.
 */
#include "platform/storage/player_settings.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"
#include "platform/input/control_bindings.h"

namespace pb {

// The ordered JSON type writes the keys in the order they are set here, where the plain type would
// sort them by name. The keys must match those fromJson compares against, or a saved setting would
// come back as unknown.
std::string PlayerSettings::toJson() const {
    nlohmann::ordered_json j;
    j["width"] = width;
    j["height"] = height;
    j["fullscreen"] = fullscreen;
    j["shadows"] = shadows;
    j["drawDistance"] = drawDistance;
    j["masterVolume"] = masterVolume;
    j["musicVolume"] = musicVolume;
    j["effectsVolume"] = effectsVolume;
    j["invertCamera"] = invertCamera;
    return j.dump(1) + "\n";
}

bool PlayerSettings::fromJson(const std::string& text, const std::string& fileName,
                              std::vector<std::string>& problems) {
    *this = PlayerSettings{};
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // also a number too large to hold
        problems.push_back(fileName + ": not JSON (" + e.what() + ")");
        return false;
    }
    if (!j.is_object()) {
        problems.push_back(fileName + ": expected a record of settings");
        return false;
    }
    auto wrong = [&](const std::string& key, const char* want) {
        problems.push_back(fileName + ": " + key + ": expected " + want + "; the default is used");
    };
    auto whole = [&](const std::string& key, const nlohmann::json& v, int lo, int hi, int& out) {
        // A number written as 1280.0 is a floating-point value in JSON and is refused. The range
        // is tested on 64 bits before narrowing to int, so 4294968576 is refused rather than
        // wrapping round to 1280.
        if (!v.is_number_integer() || v.get<int64_t>() < lo || v.get<int64_t>() > hi)
            return wrong(key,
                         ("a whole number from " + std::to_string(lo) + " to " + std::to_string(hi)).c_str());
        out = v.get<int>();
    };
    auto number = [&](const std::string& key, const nlohmann::json& v, float lo, float hi, const char* want,
                      float& out) {
        // Compared as a double before narrowing, so 1e300 fails the range test instead of being
        // converted to a float that cannot hold it.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi)
            return wrong(key, want);
        out = v.get<float>();
    };
    auto flag = [&](const std::string& key, const nlohmann::json& v, bool& out) {
        if (!v.is_boolean()) return wrong(key, "true or false");
        out = v.get<bool>();
    };
    // Keys missing from the text are not reported; they keep the defaults set at the start, so a
    // file with fewer settings still loads.
    for (auto& [key, v] : j.items()) {
        if (key == "width")
            whole(key, v, kMinSide, kMaxSide, width);
        else if (key == "height")
            whole(key, v, 480, kMaxSide, height);
        else if (key == "fullscreen")
            flag(key, v, fullscreen);
        else if (key == "shadows")
            flag(key, v, shadows);
        else if (key == "invertCamera")
            flag(key, v, invertCamera);
        else if (key == "drawDistance")
            number(key, v, kMinDrawDistance, kMaxDrawDistance, "metres from 50 to 2000", drawDistance);
        else if (key == "masterVolume")
            number(key, v, 0, 1, "a level from 0 to 1", masterVolume);
        else if (key == "musicVolume")
            number(key, v, 0, 1, "a level from 0 to 1", musicVolume);
        else if (key == "effectsVolume")
            number(key, v, 0, 1, "a level from 0 to 1", effectsVolume);
        else
            problems.push_back(fileName + ": " + key + ": not a setting of the game; ignored");
    }
    return true;
}

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const std::vector<std::pair<int, int>>& offeredResolutions() {
    static const std::vector<std::pair<int, int>> sizes = {
        {1024, 576}, {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
    return sizes;
}

PlayerSettings loadSettingsFile(const std::filesystem::path& file, Log& log) {
    PlayerSettings s;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return s;
    std::vector<std::string> problems;
    // The size is checked before reading, which bounds the memory used. The limit is 65536 bytes,
    // and a file of exactly that size is still read.
    const auto size = std::filesystem::file_size(file, ec);
    bool read = false;
    if (ec) {
        problems.push_back(file.string() + ": cannot be read");
    } else if (size > (1u << 16)) {
        problems.push_back(file.string() + ": larger than 64 KiB");
    } else {
        std::ifstream in(file, std::ios::binary);
        std::stringstream buf;
        buf << in.rdbuf();
        read = s.fromJson(buf.str(), file.string(), problems);
    }
    if (!read) {
        s = PlayerSettings{};
        std::string why;
        const auto aside = keepConfigAside(file, why);
        // Each path that leaves read false has just added a problem, so back() exists and is the
        // one that explains the failure. The text gains either the new path of the file or the
        // reason it could not be moved.
        problems.back() +=
            "; " + (aside.empty() ? why : "kept as " + aside.string()) + ", the default settings are used";
    }
    for (const auto& p : problems) log.warning(p);
    return s;
}

}  // namespace pb
