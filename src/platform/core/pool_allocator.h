#pragma once
// Size-class pools for components and sequence frames. Hook lists walk components every frame;
// taking them from dense chunks instead of the general heap keeps that walk within cache as a
// world grows. Under AddressSanitizer the pools step aside so that use-after-free is still caught.
// Main thread only, like everything that creates components.
#include <cstddef>

namespace pb {

void* poolAllocate(std::size_t size);
// `size` must be the size given to poolAllocate.
void poolRelease(void* p, std::size_t size) noexcept;

}  // namespace pb
