#pragma once
// Frame time of a world. Scaled time stops while the time scale is 0; unscaled time never does.
// Game code reads only these, never the wall clock.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pb {

// How far short of a due time a frame may land and still count as reaching it. Frame steps and
// most durations arrive in single precision (0.02f is a little under 0.02), so a sum of steps can
// miss a due time it reaches in real terms by some parts in ten million of the span waited; a
// thousandth of the frame's own step covers that at any step, and it is far too small to let a
// frame take a due time that really lies later in its step. Never more than half a step.
inline double reachSlack(double step, double span) {
    step = std::abs(step);
    return std::min(step * 0.5, step * 1e-3 + std::abs(span) * 4e-7);
}

// Whether a clock that stands at `now` after a step of `step` has reached `due`, a time `span`
// after the clock was started.
inline bool reachedDue(double now, double due, double step, double span) {
    return now >= due - reachSlack(step, span);
}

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

    // For a component's own timer that sums deltaTime: whether `elapsed` has reached `duration` in
    // this frame. Sum into a double: a float sum of small steps drifts by more than the slack.
    bool reached(double elapsed, double duration) const {
        return reachedDue(elapsed, duration, deltaTime, duration);
    }
    // For a count-down timer that subtracts deltaTime: whether it has run out in this frame.
    bool ranOut(double remaining) const { return remaining <= reachSlack(deltaTime, 0); }
};

}  // namespace pb
