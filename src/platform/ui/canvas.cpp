/*
 * Registers the canvas settings under the names that scene data uses and works out how many screen
 * pixels one canvas unit covers.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/type_builder.h"

namespace pb {

template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr std::pair<CanvasScaleMode, const char*> values[] = {
        {CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
        {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"},
    };
};

template <>
struct EnumNames<CanvasRenderMode> {
    static constexpr std::pair<CanvasRenderMode, const char*> values[] = {
        {CanvasRenderMode::ScreenSpace, "ScreenSpace"},
        {CanvasRenderMode::WorldSpace, "WorldSpace"},
    };
};

static const bool registered = registerComponent<Canvas>("Canvas", [](TypeBuilder<Canvas>& t) {
    t.field("sortingOrder", &Canvas::sortingOrder)
        .field("scaleMode", &Canvas::scaleMode)
        .field("scaleFactor", &Canvas::scaleFactor)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("renderMode", &Canvas::renderMode)
        .field("unitSize", &Canvas::unitSize)
        .field("maxDistance", &Canvas::maxDistance);
});

float Canvas::scaleFor(int width, int height) const {
    // The floor keeps the scale above 0 even for a zero or negative scaleFactor.
    constexpr float kSmallest = 1e-3f;
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return std::max(scaleFactor, kSmallest);
    // A ratio needs positive sizes on both sides, since log2 of zero or less gives no usable
    // number.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || width <= 0 || height <= 0) return 1;
    const float lw = std::log2(static_cast<float>(width) / referenceResolution.x);
    const float lh = std::log2(static_cast<float>(height) / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    // A 2560x720 screen with a 1280x720 reference gives lw = 1 and lh = 0; at m = 0.5 the scale is
    // 2^0.5, about 1.41, where a plain average would give 1.5.
    return std::max(std::exp2(lw + (lh - lw) * m), kSmallest);
}

}  // namespace pb
