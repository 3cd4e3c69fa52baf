#pragma once
// Builds objects from scene and template files. A file is decoded completely into objects that
// are not yet live; only when it has no error does the batch go live (indexed, Awake, OnEnable).
// A broken file therefore never half-loads, and every error names file, object path and field.
//
// Object records:
//   {"name": "Panel", "tag": "Untagged", "layer": "UI", "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//    "components": [{"type": "Text", "enabled": true, "text": "..."}],
//    "children": [ ... ]}
// or a template instance: {"template": "Wolf", "name": ..., "position": ..., "overrides":
//    {"StatusC": {"maxHealth": 200}}}.
// Object references are paths: in a scene from a root ("Canvas/Panel/Text"), in a template from
// the template's root ("." is the root itself, "Head/Eye" below it).
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/scene/content_library.h"

namespace pb {

struct BuildResult {
    std::vector<GameObject*> roots;
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

class SceneLoader {
  public:
    static constexpr int kMaxTemplateNesting = 16;
    static constexpr size_t kMaxObjects = 200000;

    SceneLoader(Engine& engine, ContentLibrary& content) : engine_(engine), content_(content) {}

    // Detached objects of a scene file with every field set, or errors and nothing built.
    BuildResult buildScene(const std::string& name, int sceneId);
    // Detached copy of a template under `parent` (or at the root).
    BuildResult buildTemplate(const std::string& name, GameObject* parent, int sceneId);
    // A live copy of a template; null (with the errors in the log) when the template is broken.
    GameObject* instantiate(const std::string& name, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    GameObject* instantiate(const TemplateRef& ref, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr) {
        return instantiate(ref.name, position, rotation, parent);
    }

    // Every error of one file, built in a scratch world.
    static std::vector<std::string> checkScene(ContentLibrary& content, const std::string& name);
    static std::vector<std::string> checkTemplate(ContentLibrary& content, const std::string& name);

    Engine& engine() { return engine_; }
    ContentLibrary& content() { return content_; }

  private:
    class Batch;
    Engine& engine_;
    ContentLibrary& content_;
};

}  // namespace pb
