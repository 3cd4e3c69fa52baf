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
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/scene/content_library.h"

namespace pb {

// Where a spawned copy goes, in the world. An unset position or rotation is the template's
// own, also in the world when the copy has a parent.
struct SpawnAt {
    std::optional<Vec3> position;  // world
    std::optional<Quat> rotation;  // world
    Transform* parent = nullptr;
    int sceneId = -1;  // -1: the parent's scene, else the active one
};

struct BuildResult {
    std::vector<GameObject*> roots;
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

class SceneLoader {
  public:
    static constexpr int kMaxTemplateNesting = 16;
    static constexpr size_t kMaxObjects = 200000;

    SceneLoader(Engine& engine, ContentLibrary& content);
    ~SceneLoader();

    // Detached objects of a scene file with every field set, or errors and nothing built.
    BuildResult buildScene(const std::string& name, int sceneId);
    // Detached copy of a template under `parent` (or at the root).
    BuildResult buildTemplate(const std::string& name, GameObject* parent, int sceneId);
    // The one way game code creates from a template: a live copy of the template's prototype,
    // which is built and checked once per template and then only copied. Null when the
    // template is broken: its errors go to the log the first time, one line each later time.
    GameObject* spawn(const std::string& name, const SpawnAt& at = {});
    GameObject* spawn(const TemplateRef& ref, const SpawnAt& at = {}) { return spawn(ref.name, at); }
    GameObject* instantiate(const std::string& name, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr) {
        return spawn(name, {position, rotation, parent});
    }
    GameObject* instantiate(const TemplateRef& ref, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr) {
        return spawn(ref.name, {position, rotation, parent});
    }
    // The checked prototype of a template, to read (never live, never changed); null when the
    // template is broken, with its errors in `errors` when asked.
    const GameObject* prototype(const std::string& name, std::vector<std::string>* errors = nullptr);

    // Every error of one file, built in a scratch world.
    static std::vector<std::string> checkScene(ContentLibrary& content, const std::string& name);
    static std::vector<std::string> checkTemplate(ContentLibrary& content, const std::string& name);

    Engine& engine() { return engine_; }
    ContentLibrary& content() { return content_; }

  private:
    class Batch;
    struct Prototype {
        const GameObject* root = nullptr;
        std::vector<std::string> errors;
        bool reported = false;
    };
    Engine& engine_;
    ContentLibrary& content_;
    // Prototypes live in a world of their own that never runs a frame, so they are neither found,
    // counted nor woken in the game's.
    std::unique_ptr<Engine> prototypeWorld_;
    std::map<std::string, Prototype, std::less<>> prototypes_;
};

}  // namespace pb
