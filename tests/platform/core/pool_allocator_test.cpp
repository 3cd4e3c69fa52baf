#include "platform/core/pool_allocator.h"

#include <gtest/gtest.h>

namespace pb {
namespace {

// A fresh pool has no chunk yet; its first block must come from a new chunk without pointer
// arithmetic on the empty state (undefined on a null pointer, caught by the sanitizers).
TEST(PoolAllocator, AFreshPoolHandsOutDistinctBlocks) {
    static Pool* pool = new Pool(48);  // chunks live as long as the process, like a type's pool
    void* a = pool->allocate();
    void* b = pool->allocate();
    EXPECT_NE(a, nullptr);
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace pb
