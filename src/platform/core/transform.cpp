/*
 * Keeps each object's local pose and derives its world pose on demand. A setter changes the local
 * value, notes the move with the engine and marks the subtree dirty; the world getters then
 * recompute through updateWorld, parents first. World setters convert into the parent's space and
 * go through the local ones. The rule that ties this together is that below a dirty transform
 * every descendant is dirty too, which lets the marking stop early.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace pb {

void Transform::markDirty() {
    if (owner_.engine_) owner_.engine_->noteMoved(owner_);
    markDescendantDirty();
}

// The moved object is noted once; its descendants only get the stamp, since whoever reads the
// note re-reads them with it.
void Transform::markDescendantDirty() {
    // Stamped before the early return: a transform already dirty still changed again now. Its
    // dirty descendants were stamped when they became dirty, after the last read of their pose.
    if (owner_.engine_) changeStamp_ = ++owner_.engine_->transformChanges_;
    // Cleaning a transform cleans its ancestors first, so a dirty one has no clean descendants
    // left to mark.
    if (dirty_) return;
    dirty_ = true;
    for (GameObject* c : children_) c->transform_.markDescendantDirty();
}

void Transform::updateWorld() const {
    if (!dirty_) return;
    if (parent_) {
        const Transform& p = parent_->transform_;
        p.updateWorld();
        worldRotation_ = (p.worldRotation_ * localRotation_).normalized();
        worldScale_ = scale(p.worldScale_, localScale_);
        // The parent's scale applies before its rotation: with an unrotated parent at x = 10 and
        // scale 2, local x = 1 lands at 10 + 2 * 1 = 12.
        worldPosition_ = p.worldPosition_ + p.worldRotation_ * scale(p.worldScale_, localPosition_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    dirty_ = false;
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    // Cleared so that marking gets past its early return and stamps the children even if this
    // transform was already dirty.
    dirty_ = false;
    markDirty();
}

void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = q.normalized();
    dirty_ = false;
    markDirty();
}

void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    dirty_ = false;
    markDirty();
}

Vec3 Transform::position() const {
    updateWorld();
    return worldPosition_;
}
Quat Transform::rotation() const {
    updateWorld();
    return worldRotation_;
}
Vec3 Transform::lossyScale() const {
    updateWorld();
    return worldScale_;
}

void Transform::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? parent_->transform_.inverseTransformPoint(p) : p);
}

void Transform::setRotation(const Quat& q) {
    // World rotation is parent * local, so the local one is the parent's inverse * q.
    setLocalRotation(parent_ ? parent_->transform_.rotation().inverse() * q : q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    updateWorld();
    return worldPosition_ + worldRotation_ * scale(worldScale_, local);
}

// Undoes transformPoint in reverse order: translation, rotation, then scale. For a parent at x =
// 10 with scale 2, world x = 12 gives (12 - 10) / 2 = 1.
Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    updateWorld();
    Vec3 d = worldRotation_.inverse() * (world - worldPosition_);
    // An axis scaled to nearly zero is divided by 1 instead, which keeps the result finite.
    auto safe = [](float s) { return std::abs(s) < 1e-9f ? 1.f : s; };
    return {d.x / safe(worldScale_.x), d.y / safe(worldScale_.y), d.z / safe(worldScale_.z)};
}

void Transform::lookAt(const Vec3& target) {
    Vec3 dir = target - position();
    // A target closer than about 1e-6 gives no usable direction, so the rotation stays as it is.
    if (dir.sqrLength() > 1e-12f) setRotation(Quat::lookRotation(dir));
}

Transform* Transform::parent() const {
    return parent_ ? &parent_->transform_ : nullptr;
}

Transform* Transform::child(size_t index) const {
    return index < children_.size() ? &children_[index]->transform_ : nullptr;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    GameObject* np = newParent ? &newParent->owner_ : nullptr;
    if (np == parent_ || np == &owner_) return;
    if (newParent && newParent->isChildOf(*this)) return;  // would make a cycle
    // Read before the links change, while the pose still comes from the old parent.
    Vec3 wp = position();
    Quat wr = rotation();
    GameObject* old = parent_;
    if (old) {
        auto& ch = old->transform_.children_;
        ch.erase(std::remove(ch.begin(), ch.end(), &owner_), ch.end());
    }
    parent_ = np;
    if (np) {
        np->transform_.children_.push_back(&owner_);
        owner_.sceneId_ = np->sceneId_;
    }
    dirty_ = false;
    markDirty();
    // Restores position and rotation only; the local scale is kept, so the world scale may change
    // under a scaled parent.
    if (worldPositionStays) setPositionAndRotation(wp, wr);
    if (owner_.engine_) owner_.engine().onParentChanged(owner_, old);
    // A root has no parent to hide it, so it counts as being under an active one.
    owner_.refreshActiveInHierarchy(np ? np->activeInHierarchy_ : true);
}

// Descends one name at a time and returns this transform for an empty path. The first matching
// child is taken without backtracking, so of two children called "Panel" just the earlier one is
// searched for "Panel/Text".
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        const Transform* next = nullptr;
        for (GameObject* c : at->children_)
            if (c->name() == seg && !c->destroyRequested()) {
                next = &c->transform_;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = &t->parent_->transform_;
    return t;
}

// A transform counts as a child of itself here.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_ ? &t->parent_->transform_ : nullptr)
        if (t == &other) return true;
    return false;
}

// Starts with the root's own name, as in "Canvas/Panel/Text", whereas find expects a path that
// begins below its starting transform.
std::string Transform::path() const {
    std::string p = owner_.name();
    for (GameObject* a = parent_; a; a = a->transform_.parent_) p = a->name() + "/" + p;
    return p;
}

}  // namespace pb
