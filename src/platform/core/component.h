#pragma once
// Behaviour attached to a GameObject. The engine calls the hooks below; the frame order they run
// in is written down once, in engine.h.
//
// Contract of the hooks:
// - Awake: once, when the component's object is first active in the hierarchy, after every
//   object of its batch (scene load, template copy) exists and has its designer fields. Other
//   objects' Awake may not have run yet, so do no lookups that need them set up.
// - OnEnable / OnDisable: whenever the component becomes active-and-enabled or stops being so.
//   Deactivating the object also stops every sequence the component started.
// - Start: once, in the frame after it first became active-and-enabled, before its first
//   FixedUpdate and Update.
// - FixedUpdate: every fixed step (Time::fixedDeltaTime of scaled time).
// - Update, LateUpdate, OnGUI: every frame while active-and-enabled.
// - AnimationUpdate: engine animation and navigation components only.
// - OnDestroy: once, when destroyed, if Awake ran.
// Components may create, destroy, enable and disable objects inside any hook: additions join the
// lists at the next frame, removals are skipped at once.
#include <array>
#include <coroutine>
#include <cstdint>
#include <string>

#include "platform/core/hooks.h"
#include "platform/core/object.h"
#include "platform/core/pool_allocator.h"
#include "platform/core/sequence.h"
#include "platform/core/value.h"

namespace pb {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;

class Component : public Object {
  public:
    static void* operator new(std::size_t size) { return poolAllocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { poolRelease(p, size); }

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const TypeInfo& type() const { return *type_; }
    // Null only before the engine has attached the component.
    const TypeInfo* typeInfo() const { return type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Starts a timed sequence owned by this component. It runs at once up to its first wait.
    SequenceId startSequence(Sequence sequence);
    void stopSequence(SequenceId id);
    void stopAllSequences();

    // Calls an operation by name on the first component of `target` that has it.
    bool sendMessage(GameObject& target, const std::string& op, const Value& arg = {}) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void AnimationUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}

  private:
    friend class Engine;
    friend class GameObject;
    friend class HookList;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false;  // dispatched (enabled, active, in the lists)
    uint32_t sequences_ = 0;
    uint32_t typeIndexPos_ = 0;
    std::array<int32_t, kListedHooks> hookSlot_{-1, -1, -1, -1, -1};
    std::array<bool, kListedHooks> hookPending_{};
};

}  // namespace pb
