#pragma once
// Frame time of a world. Scaled time stops while the time scale is 0; unscaled time never does.
// Game code reads only these, never the wall clock.
#include <cstdint>

namespace pb {

struct Time {
    double time = 0;          // scaled game time since the world started
    double unscaledTime = 0;  // real frame time summed
    double fixedTime = 0;     // scaled time of the current or last fixed step
    float deltaTime = 0;      // scaled; the fixed step inside FixedUpdate
    float unscaledDeltaTime = 0;
    float smoothDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    // A long hitch runs at most this much simulation, and a frame at most this much of fixed
    // steps: scaled time beyond it is dropped, so a huge time scale slows the game, never hangs it.
    float maximumDeltaTime = 1.f / 3.f;
    // How far the frame is past the latest fixed step, in fixed steps (0..1): what a picture
    // blends poses of fixed-step movers by.
    float fixedInterpolation = 0;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace pb
