#pragma once
// The player's mix levels, set by the settings panel and read by the audio device each frame.
// The listener volume of the application (the hub's sound toggle) multiplies all of them.
// A headless run keeps the levels and plays nothing. Each level is clamped to 0..1 on write.
#include <algorithm>

namespace pb {

struct AudioMix {
    float master = 1;
    float music = 1;
    float effects = 1;

    static float clampLevel(float v) { return v == v ? std::clamp(v, 0.f, 1.f) : 1.f; }
    void set(float m, float mu, float fx) {
        master = clampLevel(m);
        music = clampLevel(mu);
        effects = clampLevel(fx);
    }
};

}  // namespace pb
