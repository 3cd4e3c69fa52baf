#include "platform/core/pool_allocator.h"

#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PB_POOLS_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PB_POOLS_OFF 1
#endif
#endif

namespace pb {

#ifndef PB_POOLS_OFF
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 2048;  // bigger blocks go to the general heap
constexpr std::size_t kChunkBytes = 64 * 1024;

class SizeClass {
public:
    void* take(std::size_t slot) {
        if (free_) {
            void* p = free_;
            free_ = *static_cast<void**>(p);
            return p;
        }
        if (cur_ + slot > end_) {
            char* chunk = static_cast<char*>(::operator new(kChunkBytes, std::align_val_t(kGranule)));
            chunks_.push_back(chunk);
            cur_ = chunk;
            end_ = chunk + kChunkBytes;
        }
        void* p = cur_;
        cur_ += slot;
        return p;
    }
    void give(void* p) noexcept {
        *static_cast<void**>(p) = free_;
        free_ = p;
    }

private:
    void* free_ = nullptr;
    char* cur_ = nullptr;
    char* end_ = nullptr;
    std::vector<char*> chunks_;  // kept for the life of the process, like the types they serve
};

SizeClass& classFor(std::size_t index) {
    static SizeClass* classes = new SizeClass[kLargest / kGranule + 1];
    return classes[index];
}

}  // namespace
#endif

void* poolAllocate(std::size_t size) {
#ifdef PB_POOLS_OFF
    return ::operator new(size);
#else
    if (size == 0 || size > kLargest) return ::operator new(size);
    std::size_t index = (size + kGranule - 1) / kGranule;
    return classFor(index).take(index * kGranule);
#endif
}

void poolRelease(void* p, std::size_t size) noexcept {
    if (!p) return;
#ifdef PB_POOLS_OFF
    (void)size;
    ::operator delete(p);
#else
    if (size == 0 || size > kLargest) {
        ::operator delete(p);
        return;
    }
    classFor((size + kGranule - 1) / kGranule).give(p);
#endif
}

}  // namespace pb
