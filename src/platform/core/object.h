#pragma once
// Identity of engine objects and the handles other code keeps to them. A Ref<T> is a slot index
// plus a generation: once its object is destroyed the slot's generation moves on and every Ref
// to it reads empty, so "when it exists" tests stay honest without owning pointers.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace pb {

class Engine;
class Object;

class ObjectTable {
  public:
    struct Handle {
        uint32_t index = UINT32_MAX;
        uint32_t generation = 0;
    };
    Handle add(Object* object);
    void remove(Handle handle);
    Object* get(Handle handle) const {
        if (handle.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[handle.index];
        return s.generation == handle.generation ? s.object : nullptr;
    }
    size_t liveCount() const { return slots_.size() - free_.size(); }

  private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    Engine& engine() const { return *engine_; }
    ObjectTable::Handle handle() const { return handle_; }
    // True once destroy was asked for; the object still answers until the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }

  private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    Engine* engine_ = nullptr;
    const ObjectTable* table_ = nullptr;
    ObjectTable::Handle handle_;
    bool destroyRequested_ = false;
    template <class T>
    friend class Ref;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit from a live object is the common case
        if (object) {
            table_ = static_cast<const Object*>(object)->table_;
            handle_ = static_cast<const Object*>(object)->handle_;
        }
    }
    Ref(T& object) : Ref(&object) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT

    T* get() const {
        if (!table_) return nullptr;
        return static_cast<T*>(table_->get(handle_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { *this = Ref(); }
    // The raw identity, for maps keyed by object.
    ObjectTable::Handle handle() const { return handle_; }

  private:
    const ObjectTable* table_ = nullptr;
    ObjectTable::Handle handle_;
};

}  // namespace pb
