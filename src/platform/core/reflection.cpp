/*
 * Merges a component type's own fields and operations with those of its bases, and looks both up
 * by name. The merge is lazy: the accessors behind field and operation call resolve first, which
 * rebuilds the cached lists when the registry's generation has moved on and otherwise returns at
 * once. The registry maps names to records it points to but does not own.
 */
#include "platform/core/reflection.h"

#include <algorithm>

namespace pb {

void TypeInfo::resolve() const {
    const uint64_t now = TypeRegistry::generation();
    // resolvedAt_ starts at 0 and generations at 1, so a new record resolves on its first read.
    if (resolvedAt_ == now) return;
    if (resolving_) {
        // A type that is its own base: keep what it declares itself rather than recurse.
        fields_ = ownFields;
        operations_ = ownOperations;
        return;
    }
    resolving_ = true;
    // Gathered in locals, since a cycle of bases can re-enter this record and overwrite fields_
    // during the loop.
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<const TypeInfo*> bases;
    auto addBase = [&](const TypeInfo* b) {
        if (b != this && std::find(bases.begin(), bases.end(), b) == bases.end()) bases.push_back(b);
    };
    auto shadowed = [](const auto& own, const std::string& entryName) {
        return std::any_of(own.begin(), own.end(), [&](const auto& e) { return e.name == entryName; });
    };
    for (const TypeInfo* b : directBases) {
        addBase(b);
        for (const TypeInfo* bb : b->bases()) addBase(bb);
        // The first base to offer a name wins: a second base's "speed" is skipped, and an own
        // "speed" replaces both.
        for (const FieldInfo& f : b->fields())
            if (!shadowed(ownFields, f.name) && !shadowed(fields, f.name)) fields.push_back(f);
        for (const OperationInfo& o : b->operations())
            if (!shadowed(ownOperations, o.name) && !shadowed(operations, o.name)) operations.push_back(o);
    }
    fields.insert(fields.end(), ownFields.begin(), ownFields.end());
    operations.insert(operations.end(), ownOperations.begin(), ownOperations.end());
    fields_ = std::move(fields);
    operations_ = std::move(operations);
    bases_ = std::move(bases);
    resolvedAt_ = now;
    resolving_ = false;
}

const FieldInfo* TypeInfo::field(const std::string& fieldName) const {
    for (auto& f : fields())
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(const std::string& opName) const {
    for (auto& o : operations())
        if (o.name == opName) return &o;
    return nullptr;
}

void TypeInfo::learnCast(uint32_t castId, int32_t offset) const {
    // Ids skipped over are marked unknown: learning id 3 in an empty table leaves 0 to 2 at
    // kCastUnknown.
    if (castId >= castOffsets.size()) castOffsets.resize(castId + 1, kCastUnknown);
    castOffsets[castId] = offset;
}

uint32_t nextCastId() {
    static uint32_t last = 0;
    return last++;
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

void TypeRegistry::addName(TypeInfo& info) {
    // A later record of the same name takes the entry over.
    byName_[info.name] = &info;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : byName_) out.push_back(t);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

}  // namespace pb
