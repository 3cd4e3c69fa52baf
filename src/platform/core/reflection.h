#pragma once
// Reflection of component types: designer fields that content files set by name, and
// operations that buttons, animation events, messages and scripts call by name. Each type
// registers once, from a static initialiser in its own source:
//
//   static const bool registered = pb::registerComponent<Door>("Door", [](auto& t) {
//       t.field("speed", &Door::speed);
//       t.op("Open", &Door::Open);
//   });
//
// Types that are never registered by name (test probes) still work with addComponent<T>().
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/hooks.h"
#include "platform/core/value.h"

namespace pb {

class Component;
class GameObject;
class Object;

// What a field decoder may ask of the file being loaded. Errors are collected, not thrown, so
// one pass names every fault of a file.
class DecodeContext {
  public:
    virtual ~DecodeContext() = default;
    // An object of the batch being loaded by path ("Canvas/Panel"); null with an error when absent.
    virtual GameObject* resolveObject(const std::string& path) = 0;
    virtual bool templateExists(const std::string& name) = 0;
    virtual bool assetExists(const std::string& kind, const std::string& name) = 0;
    virtual void error(const std::string& message) = 0;
    // Dotted path of the field being decoded, e.g. "Quest[2].Dog_StartPoint".
    std::string fieldPath;
};

// Maps objects of a copied hierarchy to their copies, so references inside the copy point
// into the copy, the way designers expect of a template instance.
class RemapContext {
  public:
    virtual ~RemapContext() = default;
    virtual Object* remap(Object* original) = 0;
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, DecodeContext&)> decode;
    std::function<void(const Component&, Component&, RemapContext&)> copy;
    // The field's value on a component as one line of text (field_format.h).
    std::function<std::string(const Component&)> format;
};

enum class ArgKind { None, Bool, Int, Float, String, Object, Vector };

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Value&)> call;
};

// A component type's record. Its own registration fills the own* lists and names its direct
// bases; what it inherits is taken from the bases when the record is read, so it does not matter
// whether a base's static registration runs before or after the derived one's.
struct TypeInfo {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> factory;
    HookMask hooks = 0;
    // Unique id used for the per-type component index.
    uint32_t id = 0;

    std::vector<const TypeInfo*> directBases;
    std::vector<FieldInfo> ownFields;
    std::vector<OperationInfo> ownOperations;

    // Own and inherited, bases' first; an own entry replaces a base's of the same name.
    const std::vector<FieldInfo>& fields() const {
        resolve();
        return fields_;
    }
    const std::vector<OperationInfo>& operations() const {
        resolve();
        return operations_;
    }
    // Every registered base type, nearest first, for find by base type.
    const std::vector<const TypeInfo*>& bases() const {
        resolve();
        return bases_;
    }
    bool isA(const TypeInfo& other) const {
        if (this == &other) return true;
        for (const TypeInfo* b : bases())
            if (b == &other) return true;
        return false;
    }

    const FieldInfo* field(const std::string& fieldName) const;
    const OperationInfo* operation(const std::string& opName) const;

    // Where a component of this type holds another class (a base, an interface), by cast id
    // (castIdOf in type_of.h): learnt from one dynamic_cast the first time it is asked, then a
    // look-up. Main thread only, like every component.
    static constexpr int32_t kCastUnknown = INT32_MIN, kCastNone = INT32_MIN + 1;
    int32_t castOffset(uint32_t castId) const {
        return castId < castOffsets.size() ? castOffsets[castId] : kCastUnknown;
    }
    void learnCast(uint32_t castId, int32_t offset) const;
    mutable std::vector<int32_t> castOffsets;

  private:
    void resolve() const;
    mutable std::vector<FieldInfo> fields_;
    mutable std::vector<OperationInfo> operations_;
    mutable std::vector<const TypeInfo*> bases_;
    mutable uint64_t resolvedAt_ = 0;
    mutable bool resolving_ = false;
};

uint32_t nextCastId();

class TypeRegistry {
  public:
    static TypeRegistry& global();
    const TypeInfo* find(const std::string& name) const;
    void addName(TypeInfo& info);
    uint32_t nextId() { return ++lastId_; }
    std::vector<const TypeInfo*> all() const;
    // Moves on with every registration; a record resolved at an older one resolves again.
    static uint64_t generation() { return generation_; }
    static void changed() { ++generation_; }

  private:
    std::unordered_map<std::string, TypeInfo*> byName_;
    uint32_t lastId_ = 0;
    static inline uint64_t generation_ = 1;
};

}  // namespace pb
