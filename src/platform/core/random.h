#pragma once
// The one seedable random source of a world. Integer ranges exclude the upper bound and float
// ranges include both bounds, the convention the game's design is written in. The draws are our
// own arithmetic over a 64-bit generator, so a seed replays the same on every standard library.
#include <cstdint>

namespace pb {

class Random {
  public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed);
    uint64_t next();
    // [lo, hi) for hi > lo; lo when the range is empty.
    int range(int lo, int hi);
    // [lo, hi], both included.
    float range(float lo, float hi);
    // [0, 1], both included.
    float value() { return range(0.f, 1.f); }

  private:
    uint64_t state_[4]{};
};

}  // namespace pb
