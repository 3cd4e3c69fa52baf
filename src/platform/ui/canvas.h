#pragma once
// The root of a group of widgets, with the scaler that maps its units to screen pixels. Game
// code and scripts find widget roots by it, and sortingOrder keeps the designers' stacking of
// screens (higher is drawn later, on top).
//
// Scaling: ConstantPixelSize multiplies by scaleFactor. ScaleWithScreenSize lays the widgets out
// on a referenceResolution screen and scales that to the real one, blending the width and height
// ratios by matchWidthOrHeight (0 follows the width, 1 the height) in log space, so a 4:3 and a
// 21:9 screen keep the widgets' proportions.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pb {

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class Canvas : public Component {
  public:
    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;
    Vec3 referenceResolution{1280, 720, 0};
    float matchWidthOrHeight = 0.5f;

    // Screen pixels per canvas unit on a `width` x `height` screen; always above 0.
    float scaleFor(int width, int height) const;
};

}  // namespace pb
