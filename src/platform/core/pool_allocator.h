#pragma once
// Pools for components and sequence frames. Hook lists walk components every frame; taking each
// component type from its own dense chunks instead of the general heap keeps that walk within
// cache as a world grows. A block finds its pool from the header of its aligned chunk, so blocks
// of any pool are released the same way. Under AddressSanitizer the pools step aside so that
// use-after-free is still caught. Main thread only, like everything that creates components: a
// block taken or given back on another thread stops the process with a message.
#include <cstddef>

// GCC names AddressSanitizer with a macro, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define PB_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PB_ADDRESS_SANITIZER 1
#endif
#endif

#include "platform/core/main_thread.h"

namespace pb {

class Pool {
  public:
    static constexpr std::size_t kLargest = 4096;  // bigger blocks go to the general heap
    explicit Pool(std::size_t blockSize);
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    void* allocate();

  private:
    friend void poolRelease(void*, std::size_t) noexcept;
    void give(void* p) noexcept;
    std::size_t slot_;
    void* free_ = nullptr;
    char* cur_ = nullptr;
    char* end_ = nullptr;
};

// A pool shared by blocks of about `size` bytes (16-byte classes).
Pool& sizeClassPool(std::size_t size);

// `size` must be the size the block was made for.
void* poolAllocate(std::size_t size);
void poolRelease(void* p, std::size_t size) noexcept;

// One pool per component type, so that a type's hook list walks contiguous memory.
template <class T>
void* typedAllocate() {
    requireMainThread("a component pool");
#if defined(PB_ADDRESS_SANITIZER)
    return ::operator new(sizeof(T));
#else
    if constexpr (sizeof(T) > Pool::kLargest) {
        return ::operator new(sizeof(T));
    } else {
        static Pool* pool = new Pool(sizeof(T));  // lives as long as the type
        return pool->allocate();
    }
#endif
}

}  // namespace pb
