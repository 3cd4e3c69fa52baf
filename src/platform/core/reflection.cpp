#include "platform/core/reflection.h"

#include <algorithm>

namespace pb {

const FieldInfo* TypeInfo::field(const std::string& fieldName) const {
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(const std::string& opName) const {
    for (auto& o : operations)
        if (o.name == opName) return &o;
    return nullptr;
}

void TypeInfo::learnCast(uint32_t castId, int32_t offset) const {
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
    byName_[info.name] = &info;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : byName_) out.push_back(t);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

}  // namespace pb
