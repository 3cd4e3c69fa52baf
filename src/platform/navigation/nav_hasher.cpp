#include "platform/navigation/nav_hasher.h"

#include <cstring>

namespace pb {

namespace {
constexpr uint64_t kMul = 0xff51afd7ed558ccdull;

uint64_t mix(uint64_t h, uint64_t word) {
    h ^= word * 0xc4ceb9fe1a85ec53ull;
    h = (h << 27) | (h >> 37);
    return h * kMul + 0x52dce729u;
}
}  // namespace

void NavHasher::bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    length_ += size;
    // Word at a time: the geometry of a village is megabytes and is hashed on every scene load.
    while (size >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        state_ = mix(state_, w);
        p += 8;
        size -= 8;
    }
    if (size > 0) {
        uint64_t w = 0;
        std::memcpy(&w, p, size);
        state_ = mix(state_, w ^ (static_cast<uint64_t>(size) << 56));
    }
}

uint64_t NavHasher::digest() const {
    uint64_t h = mix(state_, length_);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

}  // namespace pb
