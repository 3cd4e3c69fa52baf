#pragma once
// A fast 64-bit content hash: the key of a cached nav mesh and the checksum of its file. It only
// has to tell different inputs apart, not resist an attacker; the cache file is validated anyway.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace pb {

class NavHasher {
  public:
    void bytes(const void* data, size_t size);
    template <class T>
    void value(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    uint64_t digest() const;

  private:
    uint64_t state_ = 0x9e3779b97f4a7c15ull;
    uint64_t length_ = 0;
};

}  // namespace pb
