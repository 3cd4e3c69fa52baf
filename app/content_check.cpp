/*
 * Collects the faults of a content folder as lines of text and does not stop at the first one.
 * checkContentFolder reads the settings first and goes on to scenes, templates, animators, height
 * maps, sound headers and play scripts only if they could be read, adding to one error list and
 * counting files on the way. checkTerrains walks the object tree of a scene or template for
 * terrain data and fills that same list. A missing root or unreadable settings end the check
 * early.
 */
#include "app/content_check.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/play_script.h"
#include "platform/animation/animator_controller.h"
#include "platform/desktop/ogg_clip.h"
#include "platform/physics/terrain.h"
#include "platform/scene/content_library.h"
#include "platform/scene/scene_loader.h"

namespace pb::app {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Terrain data lives in plain fields the loader takes as they are; only using it shows a fault,
// so the check reads those fields from the file itself.
void checkTerrains(const json& object, const std::string& parent, const std::string& file,
                   const fs::path& terrainDir, std::vector<std::string>& errors) {
    // The shape of the JSON is tested before each use, so an entry of the wrong type is passed
    // over here without a message instead of raising an exception.
    if (!object.is_object()) return;
    std::string name = object.contains("name") && object["name"].is_string()
                           ? object["name"].get<std::string>()
                           : std::string("?");
    // Names are joined from the top object down: a Hill under World is reported as World/Hill, and
    // an object without a string name shows as "?".
    std::string path = parent.empty() ? name : parent + "/" + name;
    if (auto c = object.find("components"); c != object.end() && c->is_array()) {
        for (const auto& component : *c) {
            if (!component.is_object() || component.value("type", json()) != "Terrain") continue;
            int resolution = 33;
            std::vector<float> heights;
            std::string heightmap;
            if (auto r = component.find("resolution"); r != component.end() && r->is_number_integer())
                resolution = r->get<int>();
            if (auto h = component.find("heights"); h != component.end() && h->is_array())
                for (const auto& v : *h)
                    if (v.is_number()) heights.push_back(v.get<float>());
            if (auto m = component.find("heightmap"); m != component.end() && m->is_string())
                heightmap = m->get<std::string>();
            // A height-map file is checked on its own; here only that the name leads to one.
            if (heights.empty() && ContentLibrary::validName(heightmap) &&
                fs::is_regular_file(terrainDir / (heightmap + ".json")))
                continue;
            // An empty answer means no fault. The message names the heightmap field when no inline
            // heights were read and the heights field otherwise, so World/Hill without any numbers
            // reads "World/Hill: Terrain.heightmap: " and then the reason.
            std::string why = Terrain::checkData(resolution, heights, heightmap, terrainDir);
            if (!why.empty())
                errors.push_back(file + ": " + path + ": Terrain." +
                                 (heights.empty() ? "heightmap" : "heights") + ": " + why);
        }
    }
    // Children are visited whether or not this object carries a terrain, with its path as their
    // parent.
    if (auto children = object.find("children"); children != object.end() && children->is_array())
        for (const auto& child : *children) checkTerrains(child, path, file, terrainDir, errors);
}

}  // namespace

ContentCheck checkContentFolder(const fs::path& root) {
    ContentCheck out;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        out.errors.push_back(root.string() + ": no content folder there");
        return out;
    }
    ContentLibrary content(root);
    out.unchecked = content.uncheckedAssetKinds();
    // A reference into the result, so what is appended below is already in place at each return.
    // The assignment that follows replaces the whole list, which is still empty at this point.
    auto& errors = out.errors;
    errors = content.settingsErrors();
    ++out.files;
    // Only the settings file has been counted here, so files is 1. The note is joined to the last
    // settings error and adds no line of its own.
    if (!content.settingsRead()) {
        errors.back() += "; the other files are checked once it reads";
        return out;
    }
    const auto scenes = content.listNames("scenes");
    if (scenes.empty()) errors.push_back(content.relative(root / "scenes").string() + ": no scene files");
    const fs::path terrainDir = root / "terrains";
    for (const auto& name : scenes) {
        ++out.files;
        auto sceneErrors = SceneLoader::checkScene(content, name);
        errors.insert(errors.end(), sceneErrors.begin(), sceneErrors.end());
        std::string error;
        if (auto j = content.readJson(content.scenePath(name), error);
            j && j->contains("objects") && (*j)["objects"].is_array())
            for (const auto& object : (*j)["objects"])
                checkTerrains(object, "", content.relative(content.scenePath(name)).string(), terrainDir,
                              errors);
    }
    for (const auto& name : content.listNames("templates")) {
        ++out.files;
        auto templateErrors = SceneLoader::checkTemplate(content, name);
        errors.insert(errors.end(), templateErrors.begin(), templateErrors.end());
        std::string error;
        if (auto j = content.readJson(content.templatePath(name), error); j && j->contains("object"))
            checkTerrains((*j)["object"], "", content.relative(content.templatePath(name)).string(),
                          terrainDir, errors);
    }
    for (const auto& name : content.listNames("animators")) {
        ++out.files;
        std::string error;
        auto j = content.readJson(content.animatorPath(name), error);
        // An animator that cannot be read gives its one read error and never reaches parse, which
        // needs the document's text.
        if (!j) {
            errors.push_back(error);
            continue;
        }
        AnimatorController::parse(j->dump(), content.relative(content.animatorPath(name)).string(), errors);
    }
    for (const auto& name : content.listNames("terrains")) {
        ++out.files;
        fs::path file = terrainDir / (name + ".json");
        if (std::string why = Terrain::checkHeightmapFile(file); !why.empty()) errors.push_back(why);
    }
    // A sound file a modder dropped in is read by its headers here; a damaged body is reported
    // when the desktop decodes it.
    std::vector<fs::path> sounds;
    // With the error code passed in, a missing audio folder gives an empty loop and no exception,
    // so content without sounds passes.
    for (auto& entry : fs::directory_iterator(root / "audio", ec))
        if (entry.path().extension() == ".ogg") sounds.push_back(entry.path());
    // A directory is listed in no fixed order; sorting keeps the report the same from run to run.
    std::sort(sounds.begin(), sounds.end());
    for (const auto& file : sounds) {
        ++out.files;
        const std::string where = content.relative(file).string();
        if (std::string why = probeOggFile(file, where); !why.empty()) errors.push_back(why);
    }
    for (auto& entry : fs::recursive_directory_iterator(root / "scripts", ec)) {
        if (entry.path().extension() != ".txt") continue;
        ++out.files;
        std::string error;
        if (loadScript(entry.path(), error)) continue;
        // One script can give several faults in one string, split here into a line each. For
        // "a\nb", the first turn takes from 0 to 1, the second from 2 to 3, and from = 4 then ends
        // the loop. Where find meets no further newline, min turns its npos into the string's end.
        for (size_t from = 0, to; from <= error.size(); from = to + 1) {
            to = std::min(error.find('\n', from), error.size());
            errors.push_back(error.substr(from, to - from));
        }
    }
    return out;
}

}  // namespace pb::app
