/*
 * Hands out slots for objects, taking the most recently freed one first and growing the table only
 * when none is free.
 */
#include "platform/core/object.h"

namespace pb {

ObjectTable::Handle ObjectTable::add(Object* object) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].object = object;
    return {index, slots_[index].generation};
}

void ObjectTable::remove(Handle handle) {
    // A stale or repeated remove stops here, so it cannot put a slot into free_ twice.
    if (handle.index >= slots_.size() || slots_[handle.index].generation != handle.generation) return;
    Slot& s = slots_[handle.index];
    s.object = nullptr;
    ++s.generation;
    free_.push_back(handle.index);
}

}  // namespace pb
