#pragma once
// Designer curves and gradients for material animation. A curve is straight between its keys
// (ordered by time) and, outside them, clamps, loops or ping-pongs as its wrap modes say; a
// curve without keys reads 0. A gradient blends colour keys and alpha keys separately, each
// straight between its keys and flat beyond the ends; without keys it is opaque white.
#include <vector>

#include "platform/core/math.h"

namespace pb {

enum class WrapMode { Clamp = 0, Loop = 1, PingPong = 2 };

struct CurvePoint {
    float time = 0;
    float value = 0;
};

struct AnimationCurve {
    std::vector<CurvePoint> keys;
    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

    float Evaluate(float time) const;
    // From (0, 0) to (1, 1), looping before and after.
    static AnimationCurve linearLoop();
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

struct GradientColorKey {
    Vec3 color = Vec3::one();
    float time = 0;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

struct Gradient {
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    Color Evaluate(float time) const;
};

}  // namespace pb
