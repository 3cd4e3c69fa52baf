#pragma once
// The TypeInfo of a component type, created on first use. Named registration adds fields and
// operations to the same record.
#include <memory>
#include <type_traits>

#include "platform/core/component.h"
#include "platform/core/pool_allocator.h"
#include "platform/core/reflection.h"

namespace pb {

// The type of &T::Update names the class that declares it, so it differs from Component's when T
// or a class between them overrides the hook.
template <class T>
constexpr HookMask hookMaskOf() {
    HookMask m = 0;
    if (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>)
        m |= hookBit(Hook::FixedUpdate);
    if (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) m |= hookBit(Hook::Update);
    if (!std::is_same_v<decltype(&T::AnimationUpdate), decltype(&Component::AnimationUpdate)>)
        m |= hookBit(Hook::AnimationUpdate);
    if (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
        m |= hookBit(Hook::LateUpdate);
    if (!std::is_same_v<decltype(&T::OnGUI), decltype(&Component::OnGUI)>) m |= hookBit(Hook::OnGUI);
    if (!std::is_same_v<decltype(&T::Start), decltype(&Component::Start)>) m |= hookBit(Hook::Start);
    return m;
}

template <class T>
TypeInfo& mutableTypeInfoOf() {
    static_assert(std::is_base_of_v<Component, T>);
    static TypeInfo* info = [] {
        auto* t = new TypeInfo();  // lives for the whole process, like the type itself
        // Stands in until registerComponent sets the name used by content.
        t->name = typeid(T).name();
        t->type = std::type_index(typeid(T));
        // Abstract types and those without a default constructor get no factory.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t->factory = [] { return std::unique_ptr<Component>(::new (typedAllocate<T>()) T()); };
        t->hooks = hookMaskOf<T>();
        t->id = TypeRegistry::global().nextId();
        return t;
    }();
    return *info;
}

template <class T>
const TypeInfo& typeInfoOf() {
    return mutableTypeInfoOf<T>();
}

// One id per class a component may be asked to be (its own, a base, an interface).
template <class T>
uint32_t castIdOf() {
    static const uint32_t id = nextCastId();
    return id;
}

// dynamic_cast<T*>(c), asked of the component's type: the cast itself runs once per pair of
// types in a process, so a look-up by type on the frame's paths costs a table read.
template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        const TypeInfo* type = c->typeInfo();
        if (!type) return dynamic_cast<T*>(c);
        const uint32_t id = castIdOf<T>();
        int32_t offset = type->castOffset(id);
        if (offset == TypeInfo::kCastUnknown) {
            T* t = dynamic_cast<T*>(c);
            offset = t ? static_cast<int32_t>(reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c))
                       : TypeInfo::kCastNone;
            type->learnCast(id, offset);
        }
        return offset == TypeInfo::kCastNone ? nullptr
                                             : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }
}

}  // namespace pb
