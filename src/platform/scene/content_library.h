#pragma once
// The content folder: scene, template and animator files by name, and the project settings
// (scene build list, layers, tags). Every read is bounded and names the file in its errors.
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pb {

class ContentLibrary {
  public:
    static constexpr size_t kMaxFileBytes = 8u << 20;
    static constexpr int kMaxDepth = 64;

    // Reads content/project.json when present; its faults are reported by settingsErrors().
    explicit ContentLibrary(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path scenePath(const std::string& name) const;
    std::filesystem::path templatePath(const std::string& name) const;
    std::filesystem::path animatorPath(const std::string& name) const;
    std::filesystem::path relative(const std::filesystem::path& p) const;

    // Names are plain words (letters, digits, blank, '_', '-', '.'), never paths.
    static bool validName(const std::string& name);
    bool sceneExists(const std::string& name) const;
    bool templateExists(const std::string& name) const;
    bool animatorExists(const std::string& name) const;

    // Parsed JSON, or nullopt with `error` set ("file: what is wrong").
    std::optional<nlohmann::json> readJson(const std::filesystem::path& file, std::string& error) const;
    // Parsed template files, read once.
    const nlohmann::json* templateData(const std::string& name, std::string& error);

    const std::vector<std::string>& buildScenes() const { return buildScenes_; }
    // -1 when the layer is unknown.
    int layerIndex(const std::string& name) const;
    bool tagKnown(const std::string& tag) const;
    const std::vector<std::string>& settingsErrors() const { return settingsErrors_; }
    // False when project.json exists but could not be read at all, so that tags, layers and the
    // build list are the built-in ones and any check of other files against them is moot.
    bool settingsRead() const { return settingsRead_; }
    const nlohmann::json& settings() const { return settings_; }

    std::vector<std::string> listNames(const std::string& folder) const;

  private:
    std::filesystem::path root_;
    nlohmann::json settings_ = nlohmann::json::object();
    std::vector<std::string> buildScenes_;
    std::vector<std::string> layers_;
    std::vector<std::string> tags_;
    std::vector<std::string> settingsErrors_;
    bool settingsRead_ = true;
    std::map<std::string, std::unique_ptr<nlohmann::json>> templates_;
};

}  // namespace pb
