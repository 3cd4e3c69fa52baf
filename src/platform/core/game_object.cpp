/*
 * Applies changes to an object's name, tag, active state and components, and passes them on to the
 * engine. Setters return early on an unchanged value and store the new one before notifying, so
 * the engine's handlers see the current state and receive the old text separately.
 */
#include "platform/core/game_object.h"

#include "platform/core/engine.h"

namespace pb {

GameObject::GameObject() : transform_(*this) {}
GameObject::~GameObject() = default;

void GameObject::setName(std::string name) {
    if (name == name_) return;
    std::string old = std::move(name_);
    name_ = std::move(name);
    if (engine_) engine().onNameChanged(*this, old);
}

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    if (engine_) engine().onTagChanged(*this, old);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root has no parent and counts as being under an active one.
    refreshActiveInHierarchy(transform_.parent_ ? transform_.parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Children depend only on this result, so an unchanged one ends the walk here.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (engine_) engine().onActiveChanged(*this, now);
    // A hook above may have changed our state again; children follow what holds now.
    std::vector<Ref<GameObject>> kids(transform_.children_.begin(), transform_.children_.end());
    // Walks a copy of Refs, so a hook may alter the child list or destroy a child.
    for (auto& k : kids)
        if (GameObject* child = k.get()) child->refreshActiveInHierarchy(activeInHierarchy_);
}

Component& GameObject::addComponent(const TypeInfo& type) {
    std::unique_ptr<Component> c = type.factory();
    Component& ref = *c;
    ref.gameObject_ = this;
    ref.type_ = &type;
    engine().registerObject(ref);
    components_.push_back(std::move(c));
    if (live_) {
        auto& bucket = engine().byType_[type.id];
        // The size before the push is the new component's index: with three present it gets 3.
        ref.typeIndexPos_ = static_cast<uint32_t>(bucket.size());
        bucket.push_back(&ref);
        if (activeInHierarchy_) engine().activateComponent(ref);
    }
    return ref;
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (!c->destroyRequested() && c->type_->isA(type)) return c.get();
    return nullptr;
}

}  // namespace pb
