#include "platform/core/pool_allocator.h"

#include <cstdint>
#include <new>

namespace pb {

namespace {
constexpr std::size_t kGranule = 16;
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kHeaderBytes = 64;  // a chunk starts with its pool, on its own cache line

struct ChunkHeader {
    Pool* pool;
};
}  // namespace

// Rounds up to a multiple of 16, which keeps blocks aligned: 40 becomes 48, so a chunk holds 65472
// / 48 = 1364 blocks.
Pool::Pool(std::size_t blockSize) : slot_((blockSize + kGranule - 1) / kGranule * kGranule) {}

void* Pool::allocate() {
    if (free_) {
        void* p = free_;
        free_ = *static_cast<void**>(p);
        return p;
    }
    // Compared as a distance: before the first chunk both are null, and null plus an offset is
    // undefined.
    if (static_cast<std::size_t>(end_ - cur_) < slot_) {
        // Chunks are kept for the life of the process: a game reuses its components' memory.
        char* chunk = static_cast<char*>(::operator new(kChunkBytes, std::align_val_t(kChunkBytes)));
        reinterpret_cast<ChunkHeader*>(chunk)->pool = this;
        cur_ = chunk + kHeaderBytes;
        end_ = chunk + kChunkBytes;
    }
    void* p = cur_;
    cur_ += slot_;
    return p;
}

void Pool::give(void* p) noexcept {
    *static_cast<void**>(p) = free_;
    free_ = p;
}

Pool& sizeClassPool(std::size_t size) {
    static Pool** pools = new Pool*[Pool::kLargest / kGranule + 1]();
    std::size_t index = (size + kGranule - 1) / kGranule;
    if (!pools[index]) pools[index] = new Pool(index * kGranule);
    return *pools[index];
}

void* poolAllocate(std::size_t size) {
    requireMainThread("a pool");
#if defined(PB_ADDRESS_SANITIZER)
    return ::operator new(size);
#else
    if (size == 0 || size > Pool::kLargest) return ::operator new(size);
    return sizeClassPool(size).allocate();
#endif
}

void poolRelease(void* p, std::size_t size) noexcept {
    if (!p) return;
    requireMainThread("a pool");
#if defined(PB_ADDRESS_SANITIZER)
    (void)size;
    ::operator delete(p);
#else
    if (size == 0 || size > Pool::kLargest) {
        ::operator delete(p);
        return;
    }
    auto* header = reinterpret_cast<ChunkHeader*>(reinterpret_cast<std::uintptr_t>(p) & ~(kChunkBytes - 1));
    header->pool->give(p);
#endif
}

}  // namespace pb
