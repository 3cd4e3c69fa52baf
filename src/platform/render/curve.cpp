/*
 * Evaluates designer curves and colour gradients, and registers their structs for loading by field
 * name. Both go through one piecewise linear blend over keys ordered by time; a curve first folds
 * a time outside its keys back into their range, while a gradient passes its time on as it is and
 * so stays flat beyond the ends.
 */
#include "platform/render/curve.h"

#include <algorithm>
#include <cmath>

#include "platform/core/type_builder.h"

namespace pb {

// Stands ahead of the registrations because a template specialisation must be declared before its
// first use.
template <>
struct EnumNames<WrapMode> {
    static constexpr std::pair<WrapMode, const char*> values[] = {
        {WrapMode::Clamp, "Clamp"}, {WrapMode::Loop, "Loop"}, {WrapMode::PingPong, "PingPong"}};
};

static const bool pointRegistered = registerStruct<CurvePoint>([](StructBuilder<CurvePoint>& s) {
    s.field("time", &CurvePoint::time).field("value", &CurvePoint::value);
});
static const bool curveRegistered = registerStruct<AnimationCurve>([](StructBuilder<AnimationCurve>& s) {
    s.field("keys", &AnimationCurve::keys)
        .field("preWrapMode", &AnimationCurve::preWrapMode)
        .field("postWrapMode", &AnimationCurve::postWrapMode);
});
static const bool colorKeyRegistered =
    registerStruct<GradientColorKey>([](StructBuilder<GradientColorKey>& s) {
        s.field("color", &GradientColorKey::color).field("time", &GradientColorKey::time);
    });
static const bool alphaKeyRegistered =
    registerStruct<GradientAlphaKey>([](StructBuilder<GradientAlphaKey>& s) {
        s.field("alpha", &GradientAlphaKey::alpha).field("time", &GradientAlphaKey::time);
    });
static const bool gradientRegistered = registerStruct<Gradient>([](StructBuilder<Gradient>& s) {
    s.field("colorKeys", &Gradient::colorKeys).field("alphaKeys", &Gradient::alphaKeys);
});

namespace {

// `t` brought into [start, end] by the wrap mode; a span of 0 leaves it at the start.
float wrap(float t, float start, float end, WrapMode mode) {
    const float span = end - start;
    if (span <= 0 || mode == WrapMode::Clamp) return std::clamp(t, start, end);
    // Position counted in whole spans from the start. Looping over 0..2, t = 5 gives u = 2.5 and
    // reads 1; floor rounds down, so t = -0.5 gives u = -0.25, a fraction of 0.75, and reads 1.5.
    const float u = (t - start) / span;
    if (mode == WrapMode::Loop) return start + (u - std::floor(u)) * span;
    // One round trip lasts two spans, the second running backwards: over 0..2, t = 3 gives p =
    // 1.5, then 2 - p = 0.5, and reads 1.
    const float p = u - 2 * std::floor(u / 2);  // 0..2
    return start + (p <= 1 ? p : 2 - p) * span;
}

// Needs at least one key; callers check that first. `get` picks the value to blend, which must
// support +, - and scaling by a float.
template <class Key, class Get>
auto blend(const std::vector<Key>& keys, float t, Get get) {
    if (t <= keys.front().time) return get(keys.front());
    // The first key at or after t ends the segment. Two keys at the same time make a step: exactly
    // there the earlier one is read, just after it the later.
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float f = span > 0 ? (t - keys[i - 1].time) / span : 1;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
        }
    return get(keys.back());
}

}  // namespace

float AnimationCurve::Evaluate(float time) const {
    // An infinite or NaN time would turn into NaN in the wrapping, so it reads the first key.
    if (keys.empty() || !std::isfinite(time)) return keys.empty() ? 0 : keys.front().value;
    const float start = keys.front().time, end = keys.back().time;
    float t = time;
    // A time exactly on the last key is not wrapped: the linear loop reads 1 at time 1, but 0 at
    // time 2.
    if (t < start) t = wrap(t, start, end, preWrapMode);
    if (t > end) t = wrap(t, start, end, postWrapMode);
    return blend(keys, t, [](const CurvePoint& k) { return k.value; });
}

AnimationCurve AnimationCurve::linearLoop() {
    return {{{0, 0}, {1, 1}}, WrapMode::Loop, WrapMode::Loop};
}

Color Gradient::Evaluate(float time) const {
    Color c;
    // Colour and alpha are guarded separately, so a gradient with only one kind of key keeps the
    // default 1 for the other.
    if (!colorKeys.empty()) {
        const Vec3 v = blend(colorKeys, time, [](const GradientColorKey& k) { return k.color; });
        c.r = v.x, c.g = v.y, c.b = v.z;
    }
    if (!alphaKeys.empty()) c.a = blend(alphaKeys, time, [](const GradientAlphaKey& k) { return k.alpha; });
    return c;
}

}  // namespace pb
