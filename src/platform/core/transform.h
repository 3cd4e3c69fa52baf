#pragma once
// Position, rotation and scale of a GameObject in its parent's space, with the parent and child
// links of the hierarchy. World values are cached and recomputed only after a change above.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace pb {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vec3& degrees) { setRotation(Quat::euler(degrees)); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 transformPoint(const Vec3& local) const;
    // The engine's transform-change count when this transform's world pose last changed (its own
    // change or an ancestor's). A transform whose world pose was read after that count has not
    // moved since: caches of poses can skip it.
    uint64_t changeStamp() const { return changeStamp_; }
    Vec3 inverseTransformPoint(const Vec3& world) const;
    void translate(const Vec3& delta) { setPosition(position() + delta); }
    void rotate(const Vec3& eulerDegrees) { setLocalRotation(localRotation_ * Quat::euler(eulerDegrees)); }
    void lookAt(const Vec3& target);

    Transform* parent() const;
    // Keeps the world pose unless worldPositionStays is false. Null detaches to the root.
    void setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<GameObject*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    Transform* child(size_t index) const;
    // A descendant by relative path, "Panel/Text"; includes inactive objects.
    Transform* find(std::string_view path) const;
    Transform* root();
    bool isChildOf(const Transform& other) const;
    std::string path() const;

  private:
    friend class GameObject;
    friend class Engine;
    void markDirty();
    void markDescendantDirty();
    void updateWorld() const;

    GameObject& owner_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_ = Vec3::one();
    mutable bool dirty_ = true;
    uint64_t changeStamp_ = 0;
    mutable Vec3 worldPosition_{};
    mutable Quat worldRotation_{};
    mutable Vec3 worldScale_ = Vec3::one();
};

}  // namespace pb
