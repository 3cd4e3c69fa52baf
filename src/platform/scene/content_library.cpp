/*
 * Finds and reads the JSON content below a root folder and answers whether a scene, template,
 * animator, asset, tag or layer name is known. The constructor seeds the built-in tags and layers,
 * then lays project.json over them and gathers its faults as text. The scene, template and
 * animator checks refuse a name that validName rejects before they build a path from it. File
 * contents come in through readJson, which caps size and nesting. Parsed templates and the clip
 * names taken from controllers are kept after first use and not read again.
 */
#include "platform/scene/content_library.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/asset_ref.h"

namespace pb {

namespace fs = std::filesystem;

namespace {
// The position in this list is the layer's number, so the order matters: "Water" is 4 and "UI" is
// 5.
const std::vector<std::string> kBuiltInLayers = {"Default", "TransparentFX", "Ignore Raycast",
                                                 "",        "Water",         "UI"};
const std::vector<std::string> kBuiltInTags = {"Untagged",   "Respawn", "Finish",        "EditorOnly",
                                               "MainCamera", "Player",  "GameController"};

// Counts nested containers that hold something: 5 and [] give 0, [5] gives 1, {"a": [5]} gives 2.
// `limit` bounds the recursion, so the result can't exceed limit + 1 however deep the value goes.
int depthOf(const nlohmann::json& j, int limit) {
    if (limit < 0) return 0;
    int best = 0;
    if (j.is_object() || j.is_array())
        for (auto& v : j) best = std::max(best, 1 + depthOf(v, limit - 1));
    return best;
}
}  // namespace

ContentLibrary::ContentLibrary(fs::path root) : root_(std::move(root)) {
    layers_ = kBuiltInLayers;
    tags_ = kBuiltInTags;
    fs::path project = root_ / "project.json";
    // A missing project file is no fault: the built-in names stand and settingsRead_ stays true.
    if (!fs::exists(project)) return;
    std::string error;
    auto j = readJson(project, error);
    if (!j) {
        settingsErrors_.push_back(error);
        settingsRead_ = false;
        return;
    }
    settings_ = *j;
    // A value that is not a list leaves `into` as it was. A bad entry is reported and skipped
    // while the rest are kept. With `append` the names join the built-in ones, without it they
    // replace what was there.
    auto readList = [&](const char* key, std::vector<std::string>& into, bool append) {
        if (!j->contains(key)) return;
        const auto& v = (*j)[key];
        if (!v.is_array()) {
            settingsErrors_.push_back(relative(project).string() + ": " + key + ": expected a list of names");
            return;
        }
        if (!append) into.clear();
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_string()) {
                settingsErrors_.push_back(relative(project).string() + ": " + key + "[" + std::to_string(i) +
                                          "]: expected a name");
                continue;
            }
            into.push_back(v[i].get<std::string>());
        }
    };
    readList("scenes", buildScenes_, false);
    readList("tags", tags_, true);
    if (j->contains("layers")) {
        // Custom layers take the slots after the built-in ones, as numbered in the file.
        const auto& v = (*j)["layers"];
        if (v.is_object()) {
            for (auto& [name, index] : v.items()) {
                if (!index.is_number_integer() || index.get<int>() < 0 || index.get<int>() > 31) {
                    settingsErrors_.push_back(relative(project).string() + ": layers." + name +
                                              ": expected 0 to 31");
                    continue;
                }
                // The list grows only as far as the number asks: {"Enemies": 8} takes it from 6
                // names to 9, with 6 and 7 left blank. A number that is already taken has its name
                // replaced.
                size_t at = static_cast<size_t>(index.get<int>());
                if (layers_.size() <= at) layers_.resize(at + 1);
                layers_[at] = name;
            }
        } else {
            settingsErrors_.push_back(relative(project).string() +
                                      ": layers: expected a record of name to number");
        }
    }
    // Runs after the list is read. A scene without a file is reported but stays in the build list.
    for (auto& s : buildScenes_)
        if (!sceneExists(s))
            settingsErrors_.push_back(relative(project).string() + ": scenes: no scene file for \"" + s +
                                      "\"");
}

// Names become file names, so separators are refused, as are "." and "..", which the character
// test alone would let through. The cast is needed because isalnum is undefined for negative char
// values.
bool ContentLibrary::validName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-' || c == '.';
    });
}

fs::path ContentLibrary::scenePath(const std::string& name) const {
    return root_ / "scenes" / (name + ".json");
}
fs::path ContentLibrary::templatePath(const std::string& name) const {
    return root_ / "templates" / (name + ".json");
}
fs::path ContentLibrary::animatorPath(const std::string& name) const {
    return root_ / "animators" / (name + ".json");
}

// Paths are shown from the root's parent, so they start with the root folder's own name: with root
// "game/content" the settings file reads "content/project.json". If no relative path can be
// formed, the path comes back unchanged.
fs::path ContentLibrary::relative(const fs::path& p) const {
    std::error_code ec;
    fs::path r = fs::relative(p, root_.parent_path(), ec);
    return ec || r.empty() ? p : r;
}

bool ContentLibrary::sceneExists(const std::string& name) const {
    return validName(name) && fs::is_regular_file(scenePath(name));
}
bool ContentLibrary::templateExists(const std::string& name) const {
    return validName(name) && fs::is_regular_file(templatePath(name));
}
bool ContentLibrary::animatorExists(const std::string& name) const {
    return validName(name) && fs::is_regular_file(animatorPath(name));
}

namespace {
constexpr AssetKind kAssetKinds[] = {AssetKind::Sound, AssetKind::Sprite, AssetKind::Texture,
                                     AssetKind::Model, AssetKind::Clip};
}  // namespace

// Animators have their own check. Other kinds are matched against kAssetKinds, and a kind that is
// not listed there gives false.
bool ContentLibrary::assetExists(const std::string& kind, const std::string& name) const {
    if (kind == "animator") return animatorExists(name);
    for (AssetKind k : kAssetKinds) {
        const AssetKindInfo info = assetKindInfo(k);
        if (kind != info.kind) continue;
        // With no folder for this kind there is nothing to check against, so any name passes;
        // uncheckedAssetKinds reports such kinds.
        if (!fs::is_directory(root_ / info.folder)) return true;
        if (k == AssetKind::Clip) {
            // A clip name is only looked up among the controllers' states, never made into a
            // path, so it may hold what model tools put in take names ("Armature|Idle").
            if (name.empty() || name.size() > 128) return false;
            // The set is created before the scan, so even an empty result counts as loaded and the
            // controllers are read only once.
            if (!clipNames_) {
                clipNames_.emplace();
                for (const auto& controller : listNames(info.folder)) {
                    std::string error;
                    auto j = readJson(animatorPath(controller), error);
                    // A broken controller is reported as such by its own check.
                    if (!j || !j->is_object() || !j->contains("states") || !(*j)["states"].is_array())
                        continue;
                    for (const auto& state : (*j)["states"])
                        if (state.is_object() && state.contains("name") && state["name"].is_string())
                            clipNames_->insert(state["name"].get<std::string>());
                }
            }
            return clipNames_->count(name) > 0;
        }
        if (!validName(name)) return false;
        // Entries of info.ext may be null and are skipped, since name + ext needs a real string.
        // One matching extension is enough.
        for (const char* ext : info.ext)
            if (ext && fs::is_regular_file(root_ / info.folder / (name + ext))) return true;
        return false;
    }
    return false;
}

// Names the kinds for which assetExists accepts any name, so a caller can tell a passed check from
// one that was not made.
std::vector<std::string> ContentLibrary::uncheckedAssetKinds() const {
    std::vector<std::string> out;
    for (AssetKind k : kAssetKinds) {
        const AssetKindInfo info = assetKindInfo(k);
        if (!fs::is_directory(root_ / info.folder))
            out.push_back(std::string(info.kind) + "s (no content/" + info.folder + ")");
    }
    return out;
}

std::optional<nlohmann::json> ContentLibrary::readJson(const fs::path& file, std::string& error) const {
    std::string where = relative(file).string();
    std::error_code ec;
    // The size is taken before the file is opened, so an oversized file is never loaded. A missing
    // file ends here too, through `ec`.
    auto size = fs::file_size(file, ec);
    if (ec) {
        error = where + ": cannot be read";
        return std::nullopt;
    }
    // A file of exactly kMaxFileBytes is accepted. The shift turns bytes into MiB: 8388608 >> 20
    // is 8.
    if (size > kMaxFileBytes) {
        error = where + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    try {
        nlohmann::json j = nlohmann::json::parse(buf.str());
        // Passing one more than the limit lets the count go past it: 64 levels are accepted and 65
        // refused, without walking much deeper.
        if (depthOf(j, kMaxDepth + 1) > kMaxDepth) {
            error = where + ": nested deeper than " + std::to_string(kMaxDepth) + " levels";
            return std::nullopt;
        }
        return j;
    } catch (const nlohmann::json::parse_error& e) {
        // parse_error derives from the general exception below, so it has to be caught first.
        error = where + ": not valid JSON (" + e.what() + ")";
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double ("1e400") comes without a position; find its line.
        error = where + ": not valid JSON (" + e.what() + ")";
        const std::string what = e.what(), text = buf.str();
        size_t open = what.find('\''), close = what.rfind('\'');
        if (open != std::string::npos && close > open + 1) {
            size_t at = text.find(what.substr(open + 1, close - open - 1));
            if (at != std::string::npos) {
                size_t line = 1 + static_cast<size_t>(std::count(
                                      text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
                error = where + ":" + std::to_string(line) + ": not valid JSON (" + e.what() + ")";
            }
        }
        return std::nullopt;
    }
}

const nlohmann::json* ContentLibrary::templateData(const std::string& name, std::string& error) {
    // The JSON sits behind a unique_ptr, so the returned pointer stays good while more templates
    // are loaded; SceneLoader's pending records rely on that. The slot is added only after a
    // successful read, so a failed template is tried again on the next call.
    if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
    if (!templateExists(name)) {
        error = "no template named \"" + name + "\"";
        return nullptr;
    }
    auto j = readJson(templatePath(name), error);
    if (!j) return nullptr;
    auto& slot = templates_[name];
    slot = std::make_unique<nlohmann::json>(std::move(*j));
    return slot.get();
}

int ContentLibrary::layerIndex(const std::string& name) const {
    // Blank slots between numbered layers can't be found by name. If two slots share a name, the
    // lower number wins.
    for (size_t i = 0; i < layers_.size(); ++i)
        if (!name.empty() && layers_[i] == name) return static_cast<int>(i);
    return -1;
}

bool ContentLibrary::tagKnown(const std::string& tag) const {
    return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

std::vector<std::string> ContentLibrary::listNames(const std::string& folder) const {
    std::vector<std::string> out;
    std::error_code ec;
    // A folder that can't be opened yields an empty list through `ec`. Subfolders are not entered.
    for (auto& e : fs::directory_iterator(root_ / folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path().stem().string());
    // Directory order is unspecified, so sorting keeps the result the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace pb
