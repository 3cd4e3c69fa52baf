/*
 * Expands one seed into four state words, steps them, and maps the 64-bit draws to ranges.
 * Replaying a seed needs the same sequence of calls: an integer range may take more than one step,
 * and an empty one takes none.
 */
#include "platform/core/random.h"

namespace pb {

namespace {
uint64_t splitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::setSeed(uint64_t seed) {
    // splitMix advances seed by reference, so the four words differ; an all-zero state would make
    // next() return 0 forever.
    for (auto& s : state_) s = splitMix(seed);
}

uint64_t Random::next() {  // xoshiro256**
    uint64_t result = rotl(state_[1] * 5, 7) * 9;
    uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Subtracts in 64 bits because hi - lo can overflow int, as from -2000000000 to 2000000000.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Rejection keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    // For span 10 this redraws the top 6 of the 2^64 values, leaving a multiple of 10.
    do r = next();
    while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::range(float lo, float hi) {
    // 24 random bits over 2^24 - 1 steps reach both ends exactly.
    double unit = static_cast<double>(next() >> 40) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * unit);
}

}  // namespace pb
