#pragma once
// A scene object: name, tag, layer, active flag, transform and components. Created and owned
// by the Engine; other code keeps Ref<GameObject>.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/transform.h"
#include "platform/core/type_of.h"

namespace pb {

class GameObject : public Object {
  public:
    GameObject();
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs OnEnable/OnDisable (and a first Awake) down the hierarchy when the effective state changes.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    // The scene this object belongs to; 0 is the persistent scene of objects kept across loads.
    int sceneId() const { return sceneId_; }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get()); t && !c->destroyRequested()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get()); t && !c->destroyRequested()) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (GameObject* child : transform_.children())
            if (auto* t = child->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->transform_.parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T& addComponent() {
        return static_cast<T&>(addComponent(typeInfoOf<T>()));
    }
    Component& addComponent(const TypeInfo& type);
    Component* getComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (GameObject* child : transform_.children()) child->collectInChildren<T>(out, includeInactive);
    }
    void refreshActiveInHierarchy(bool parentActive);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool live_ = false;  // indexed and dispatched; false while its batch is still loading
    int sceneId_ = 0;
    uint32_t namePos_ = 0, tagPos_ = 0, rootPos_ = 0, ownedPos_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace pb
