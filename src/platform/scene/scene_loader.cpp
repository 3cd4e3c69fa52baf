/*
 * Turns scene and template JSON into detached game objects, reports faults as text and spawns
 * copies of templates. A Batch works in two passes: buildObject creates the object tree and queues
 * the component records, then decodeFields fills the fields once the objects they may refer to
 * exist. Faults are gathered rather than ending the build at the first one, but buildScene and
 * buildTemplate hand back roots only if there were none, and otherwise discard what was made.
 * spawn builds a template once in a separate engine, caches the result or its errors, and copies
 * it into the live engine.
 */
#include "platform/scene/scene_loader.h"

#include <functional>

namespace pb {

using nlohmann::json;

namespace {
const char* const kObjectKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                   "scale", "components", "children", "template", "overrides"};
bool knownObjectKey(const std::string& k) {
    for (const char* key : kObjectKeys)
        if (k == key) return true;
    return false;
}
}  // namespace

// One file being built: its objects, its deferred field decoding and its errors.
class SceneLoader::Batch {
  public:
    Batch(SceneLoader& loader, std::string file, int sceneId)
        : loader_(loader), file_(std::move(file)), sceneId_(sceneId) {}

    // One component's record waiting for the second pass. `record` points into parsed JSON, either
    // the document held by buildScene or a template kept by the content library, so that JSON must
    // stay alive and unmoved until decodeFields has run.
    struct Pending {
        Component* component;
        const json* record;
        GameObject* object;
        GameObject* contextRoot;  // null: scene roots
        std::string file;
        std::vector<GameObject*>* sceneRoots;
        bool overrides;
    };

    // Builds one record and, through recursion, its children. Null means the record was refused
    // before an object was made for it, with the reason in `errors`. `nesting` counts templates
    // inside templates, not the depth of children, so children pass it on unchanged.
    GameObject* buildObject(const json& j, GameObject* parent, GameObject* contextRoot,
                            const std::string& file, int nesting) {
        std::string where = file + ": " + describe(j, parent);
        if (!j.is_object()) {
            errors.push_back(where + ": expected an object record");
            return nullptr;
        }
        // The count spans the whole batch, templates included. An instance record counts once and
        // the template's root it expands to counts again, so a one-object template uses two. The
        // inner test reports the overflow once instead of for each further object.
        if (++objectCount_ > kMaxObjects) {
            if (objectCount_ == kMaxObjects + 1)
                errors.push_back(file + ": more than " + std::to_string(kMaxObjects) + " objects");
            return nullptr;
        }
        // An unknown key is an error but does not stop the build, so the remaining faults still
        // come out in the same run.
        for (auto& [k, v] : j.items())
            if (!knownObjectKey(k)) errors.push_back(where + ": unknown key \"" + k + "\"");

        // An instance creates no object of its own here: buildInstance calls back into buildObject
        // with the template's record, and the object that makes is the instance.
        if (j.contains("template")) return buildInstance(j, parent, contextRoot, file, nesting, where);

        std::string name = "GameObject";
        if (j.contains("name")) {
            if (j["name"].is_string())
                name = j["name"].get<std::string>();
            else
                errors.push_back(where + ": name: expected text");
        }
        GameObject& go = loader_.engine_.createDetached(name, parent, sceneId_);
        created.push_back(&go);
        // Only parentless objects are roots. Paths with no context root are looked up from this
        // list, and buildScene discards or returns it.
        if (!parent) roots.push_back(&go);
        applyObjectKeys(j, go, where);
        if (j.contains("components")) {
            const json& comps = j["components"];
            if (!comps.is_array()) {
                errors.push_back(where + ": components: expected a list");
            } else {
                for (size_t i = 0; i < comps.size(); ++i) {
                    const json& c = comps[i];
                    std::string cw = where + ": components[" + std::to_string(i) + "]";
                    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                        errors.push_back(cw + ": expected a record with a \"type\"");
                        continue;
                    }
                    const TypeInfo* type = TypeRegistry::global().find(c["type"].get<std::string>());
                    if (!type) {
                        errors.push_back(cw + ": unknown component type \"" + c["type"].get<std::string>() +
                                         "\"");
                        continue;
                    }
                    // A type can be registered without a factory; it is known by name but can't be
                    // made from a record.
                    if (!type->factory) {
                        errors.push_back(cw + ": " + type->name + " cannot be created from content");
                        continue;
                    }
                    // The component is added now but its fields wait, since they may name objects
                    // that come later in the file. Inside a template contextRoot is still null at
                    // this point, and buildInstance fills it in.
                    Component& comp = go.addComponent(*type);
                    pending.push_back({&comp, &c, &go, contextRoot, file, nullptr, false});
                }
            }
        }
        if (j.contains("children")) {
            const json& kids = j["children"];
            if (!kids.is_array())
                errors.push_back(where + ": children: expected a list");
            else
                for (auto& k : kids) buildObject(k, &go, contextRoot, file, nesting);
        }
        return &go;
    }

    // Builds the template's object under `parent`, then lays the instance's own keys and overrides
    // over it. Errors in the template's content are reported under the template's file, errors in
    // the instance record under `where`.
    GameObject* buildInstance(const json& j, GameObject* parent, GameObject* contextRoot,
                              const std::string& file, int nesting, const std::string& where) {
        if (!j["template"].is_string()) {
            errors.push_back(where + ": template: expected a template name");
            return nullptr;
        }
        std::string name = j["template"].get<std::string>();
        // Stops a template that contains itself, directly or through others, which would otherwise
        // keep expanding. The top level starts at 0 and each template entered adds one.
        if (nesting >= kMaxTemplateNesting) {
            errors.push_back(where + ": templates nested deeper than " + std::to_string(kMaxTemplateNesting) +
                             " (does \"" + name + "\" contain itself?)");
            return nullptr;
        }
        std::string error;
        const json* data = loader_.content_.templateData(name, error);
        if (!data) {
            errors.push_back(where + ": " + error);
            return nullptr;
        }
        std::string tfile = loader_.content_.relative(loader_.content_.templatePath(name)).string();
        if (!data->is_object() || !data->contains("object")) {
            errors.push_back(tfile + ": expected {\"template\": name, \"object\": {...}}");
            return nullptr;
        }
        // Records from this index on belong to this instance. They are built with a null context
        // root because the instance's root does not exist until buildObject returns.
        size_t firstPending = pending.size();
        GameObject* root = buildObject((*data)["object"], parent, nullptr, tfile, nesting + 1);
        if (!root) return nullptr;
        // The instance's own paths resolve inside it.
        for (size_t i = firstPending; i < pending.size(); ++i)
            if (pending[i].contextRoot == nullptr) pending[i].contextRoot = root;
        // Only keys the instance gives replace the template's: one with just a position keeps the
        // template's name, layer and scale.
        if (j.contains("name")) {
            if (j["name"].is_string())
                root->setName(j["name"].get<std::string>());
            else
                errors.push_back(where + ": name: expected text");
        }
        applyObjectKeys(j, *root, where);
        if (j.contains("overrides")) {
            const json& ov = j["overrides"];
            if (!ov.is_object()) {
                errors.push_back(where + ": overrides: expected a record of component type to fields");
            } else {
                for (auto& [typeName, fields] : ov.items()) {
                    const TypeInfo* type = TypeRegistry::global().find(typeName);
                    // The lookup is on the instance's root alone, so a component on one of its
                    // children can't be overridden this way.
                    Component* target = type ? root->getComponent(*type) : nullptr;
                    if (!target) {
                        errors.push_back(where + ": overrides." + typeName +
                                         ": the template's root has no such component");
                        continue;
                    }
                    // Queued after the template's own records, so it is decoded later and its
                    // values win. It is also queued after the loop that sets context roots, so its
                    // paths resolve where the override is written, not inside the instance. If
                    // that place is itself a template, the enclosing call fills in that template's
                    // root.
                    pending.push_back({target, &fields, root, contextRoot, file, nullptr, true});
                }
            }
        }
        return root;
    }

    // Shared by plain objects and instances. A key that is absent or faulty leaves the tag, layer
    // or active state as it was.
    void applyObjectKeys(const json& j, GameObject& go, const std::string& where) {
        if (j.contains("tag")) {
            if (!j["tag"].is_string())
                errors.push_back(where + ": tag: expected text");
            else if (!loader_.content_.tagKnown(j["tag"].get<std::string>()))
                errors.push_back(where + ": tag: \"" + j["tag"].get<std::string>() +
                                 "\" is not a project tag");
            else
                go.setTag(j["tag"].get<std::string>());
        }
        if (j.contains("layer")) {
            const json& l = j["layer"];
            // A number from 0 to 31 is taken even if no layer has been named for it; text must
            // match a known layer name.
            if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < 32)
                go.setLayer(l.get<int>());
            else if (l.is_string() && loader_.content_.layerIndex(l.get<std::string>()) >= 0)
                go.setLayer(loader_.content_.layerIndex(l.get<std::string>()));
            else
                errors.push_back(where + ": layer: unknown layer " + l.dump());
        }
        if (j.contains("active")) {
            if (j["active"].is_boolean())
                go.setActive(j["active"].get<bool>());
            else
                errors.push_back(where + ": active: expected true or false");
        }
        // Position, rotation and scale hold no references, so this context only has to collect
        // errors and its lookups are stubs.
        struct Scratch : DecodeContext {
            std::vector<std::string>* errs;
            std::string prefix;
            GameObject* resolveObject(const std::string&) override { return nullptr; }
            bool templateExists(const std::string&) override { return false; }
            bool assetExists(const std::string&, const std::string&) override { return false; }
            void error(const std::string& m) override { errs->push_back(prefix + fieldPath + ": " + m); }
        } ctx;
        ctx.errs = &errors;
        ctx.prefix = where + ": ";
        Vec3 v;
        Quat q;
        if (j.contains("position")) {
            ctx.fieldPath = "position";
            // Decoding starts from the current value, so whatever the codec does not write keeps
            // what the template or the new object had. Rotation and scale work the same way.
            v = go.transform().localPosition();
            FieldCodec<Vec3>::decode(j["position"], v, ctx);
            go.transform().setLocalPosition(v);
        }
        if (j.contains("rotation")) {
            ctx.fieldPath = "rotation";
            q = go.transform().localRotation();
            FieldCodec<Quat>::decode(j["rotation"], q, ctx);
            go.transform().setLocalRotation(q);
        }
        if (j.contains("scale")) {
            ctx.fieldPath = "scale";
            v = go.transform().localScale();
            FieldCodec<Vec3>::decode(j["scale"], v, ctx);
            go.transform().setLocalScale(v);
        }
    }

    // Second pass: every object exists, so references by path resolve.
    void decodeFields() {
        // Goes in queue order, which makes overrides work: a template's own records come first,
        // then the overrides of the instance around it, then those of an instance further out.
        for (auto& p : pending) {
            struct Ctx : DecodeContext {
                Batch* batch;
                const Pending* p;
                std::string prefix;
                GameObject* resolveObject(const std::string& path) override {
                    // A null context root makes the lookup start from the batch's roots; otherwise
                    // the path is followed inside that instance.
                    GameObject* found = batch->resolve(path, p->contextRoot);
                    if (!found) error("no object at path \"" + path + "\"");
                    return found;
                }
                bool templateExists(const std::string& name) override {
                    return batch->loader_.content_.templateExists(name);
                }
                bool assetExists(const std::string& kind, const std::string& name) override {
                    return batch->loader_.content_.assetExists(kind, name);
                }
                void error(const std::string& m) override {
                    batch->errors.push_back(prefix + fieldPath + ": " + m);
                }
            } ctx;
            ctx.batch = this;
            ctx.p = &p;
            const TypeInfo& type = p.component->type();
            // The path is built now rather than when the record was queued, so it shows the name
            // an instance gave its root. A message reads like "file: Door/Handle:
            // SpriteRenderer.size: ...".
            ctx.prefix = p.file + ": " + p.object->transform().path() + ": " + type.name + ".";
            if (p.overrides)
                ctx.prefix = p.file + ": " + p.object->transform().path() + ": overrides." + type.name + ".";
            for (auto& [key, value] : p.record->items()) {
                // In a component record these two keys belong to the loader and are not fields. An
                // override record gets no such exception, so there they are looked up as fields
                // like any other key.
                if (!p.overrides && (key == "type" || key == "enabled")) continue;
                ctx.fieldPath = key;
                const FieldInfo* f = type.field(key);
                if (!f) {
                    ctx.error("unknown field");
                    continue;
                }
                f->decode(*p.component, value, ctx);
            }
            if (!p.overrides && p.record->contains("enabled")) {
                const json& e = (*p.record)["enabled"];
                if (e.is_boolean())
                    p.component->setEnabled(e.get<bool>());
                else
                    ctx.error("expected true or false for enabled");
            }
        }
    }

    // Inside an instance, "." or an empty path means its root. Among scene roots, the first part
    // of the path has to be a root's name and the rest is searched below it.
    GameObject* resolve(const std::string& path, GameObject* contextRoot) {
        if (contextRoot) {
            if (path == "." || path.empty()) return contextRoot;
            Transform* t = contextRoot->transform().find(path);
            return t ? &t->gameObject() : nullptr;
        }
        // For "Door/Handle" `first` is "Door" and "Handle" is searched below it. Without a slash,
        // `slash` is npos and substr returns the whole path.
        size_t slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (GameObject* r : roots)
            if (r->name() == first) {
                if (slash == std::string::npos) return r;
                // If the rest is not found here, the loop goes on, so a later root with the same
                // name still gets its chance.
                if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->gameObject();
            }
        return nullptr;
    }

    std::vector<GameObject*> roots;
    std::vector<GameObject*> created;
    std::vector<Pending> pending;
    std::vector<std::string> errors;

  private:
    // Labels a record before its object exists: its name, else its template's name, else
    // "GameObject", after the parent's path. {"template": "Door"} under House gives "House/Door".
    // It tests is_object first because it is also called for records that turn out not to be
    // objects.
    std::string describe(const json& j, GameObject* parent) const {
        std::string name = j.is_object() && j.contains("name") && j["name"].is_string()
                               ? j["name"].get<std::string>()
                           : j.is_object() && j.contains("template") && j["template"].is_string()
                               ? j["template"].get<std::string>()
                               : "GameObject";
        return parent ? parent->transform().path() + "/" + name : name;
    }

    SceneLoader& loader_;
    std::string file_;
    int sceneId_;
    size_t objectCount_ = 0;
};

// All or nothing: the roots come back only if the whole file built without an error. They are
// still detached, and bringing them to life is left to the caller.
BuildResult SceneLoader::buildScene(const std::string& name, int sceneId) {
    BuildResult result;
    if (!content_.sceneExists(name)) {
        result.errors.push_back("no scene named \"" + name + "\"");
        return result;
    }
    std::string file = content_.relative(content_.scenePath(name)).string();
    std::string error;
    // `j` has to outlive decodeFields, since the pending records point into it.
    auto j = content_.readJson(content_.scenePath(name), error);
    if (!j) {
        result.errors.push_back(error);
        return result;
    }
    Batch batch(*this, file, sceneId);
    if (!j->is_object() || !j->contains("objects") || !(*j)["objects"].is_array()) {
        result.errors.push_back(file + ": expected {\"scene\": name, \"objects\": [...]}");
        return result;
    }
    for (auto& [k, v] : j->items())
        if (k != "scene" && k != "objects") batch.errors.push_back(file + ": unknown key \"" + k + "\"");
    // No parent makes each entry a root, and no context root makes its paths start from the
    // scene's roots.
    for (auto& o : (*j)["objects"]) batch.buildObject(o, nullptr, nullptr, file, 0);
    batch.decodeFields();
    result.errors = std::move(batch.errors);
    // One error is enough to throw away the whole scene, including objects that were built without
    // fault.
    if (!result.ok()) {
        engine_.discardBatch(batch.roots);
        return result;
    }
    result.roots = std::move(batch.roots);
    return result;
}

BuildResult SceneLoader::buildTemplate(const std::string& name, GameObject* parent, int sceneId) {
    BuildResult result;
    Batch batch(*this, "", sceneId);
    // The name is wrapped in a one-key instance record, so a template built directly takes the
    // same path, checks and path rules as one placed in a scene.
    json instance = {{"template", name}};
    GameObject* root = batch.buildObject(instance, parent, nullptr, "template \"" + name + "\"", 0);
    batch.decodeFields();
    result.errors = std::move(batch.errors);
    if (!result.ok() || !root) {
        // Discards `root` itself, not batch.roots, because with a parent given the object was
        // never added to that list.
        if (root) engine_.discardBatch({root});
        // A failed result always carries a message, since ok() is what callers go by.
        if (result.errors.empty()) result.errors.push_back("template \"" + name + "\" could not be built");
        return result;
    }
    result.roots = {root};
    return result;
}

SceneLoader::SceneLoader(Engine& engine, ContentLibrary& content) : engine_(engine), content_(content) {}

SceneLoader::~SceneLoader() = default;

// Returns the cached original of a template, or null if it is broken. Failures are cached too, so
// a broken template is not built again on each spawn.
const GameObject* SceneLoader::prototype(const std::string& name, std::vector<std::string>* errors) {
    auto it = prototypes_.find(name);
    if (it == prototypes_.end()) {
        // The originals live in an engine of their own, made on first use, which keeps them apart
        // from the objects of engine_.
        if (!prototypeWorld_) {
            prototypeWorld_ = std::make_unique<Engine>();
            prototypeWorld_->log().setEcho(false);
        }
        // A Batch builds into its loader's engine, so a second loader aimed at prototypeWorld_ is
        // needed. It can go out of scope afterwards, because the cached root lives in that engine
        // and not in the loader.
        SceneLoader builder(*prototypeWorld_, content_);
        BuildResult r = builder.buildTemplate(name, nullptr, prototypeWorld_->activeSceneId());
        Prototype p;
        if (r.ok())
            p.root = r.roots.front();
        else
            p.errors = std::move(r.errors);
        it = prototypes_.emplace(name, std::move(p)).first;
    }
    // Overwrites the caller's list, so it ends up empty when the template is sound.
    if (errors) *errors = it->second.errors;
    return it->second.root;
}

GameObject* SceneLoader::spawn(const std::string& name, const SpawnAt& at) {
    const GameObject* proto = prototype(name);
    if (!proto) {
        // The entry is already there, because prototype() has just added it. The first failed
        // spawn logs the full errors and later ones a single line, so spawning in a loop does not
        // repeat the whole list.
        Prototype& p = prototypes_[name];
        if (!p.reported) {
            for (auto& e : p.errors) engine_.log().error(e);
            p.reported = true;
        } else {
            engine_.log().error("template \"" + name + "\" is broken; nothing spawned");
        }
        return nullptr;
    }
    GameObject* parent = at.parent ? &at.parent->gameObject() : nullptr;
    // A negative sceneId stands for the active scene.
    const int scene = at.sceneId >= 0 ? at.sceneId : engine_.activeSceneId();
    GameObject& root = engine_.copyDetached(*proto, parent, scene);
    // The template's own pose is a pose in the world, under a parent too.
    const Transform& own = proto->transform();
    // Position and rotation fall back separately. The original has no parent, so its local pose is
    // also its world pose: a template at (0, 1, 0) spawned under a parent at (5, 0, 0) with no
    // position given lands at (0, 1, 0), not (5, 1, 0).
    root.transform().setPositionAndRotation(at.position.value_or(own.localPosition()),
                                            at.rotation.value_or(own.localRotation()));
    // Comes last, so the copy already has its final parent and pose when it goes live.
    engine_.goLive({&root});
    return &root;
}

// Builds the scene in a throwaway engine just to collect its errors; no other engine is touched.
std::vector<std::string> SceneLoader::checkScene(ContentLibrary& content, const std::string& name) {
    Engine scratch;
    scratch.log().setEcho(false);
    SceneLoader loader(scratch, content);
    BuildResult r = loader.buildScene(name, scratch.activeSceneId());
    // Only a successful build leaves objects to discard; buildScene has already cleaned up after a
    // failed one.
    if (r.ok()) scratch.discardBatch(r.roots);
    return r.errors;
}

// Same approach as checkScene. It goes through buildTemplate and not the prototype cache, so the
// build and its field decoding are done anew on each call.
std::vector<std::string> SceneLoader::checkTemplate(ContentLibrary& content, const std::string& name) {
    Engine scratch;
    scratch.log().setEcho(false);
    SceneLoader loader(scratch, content);
    BuildResult r = loader.buildTemplate(name, nullptr, scratch.activeSceneId());
    if (r.ok()) scratch.discardBatch(r.roots);
    return r.errors;
}

}  // namespace pb
