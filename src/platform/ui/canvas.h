#pragma once
// The root of a group of widgets, with the scaler that maps its units to screen pixels. Game
// code and scripts find widget roots by it, and sortingOrder keeps the designers' stacking of
// screens (higher is drawn later, on top).
//
// Scaling: ConstantPixelSize multiplies by scaleFactor. ScaleWithScreenSize lays the widgets out
// on a referenceResolution screen and scales that to the real one, blending the width and height
// ratios by matchWidthOrHeight (0 follows the width, 1 the height) in log space, so a 4:3 and a
// 21:9 screen keep the widgets' proportions.
//
// A WorldSpace canvas sits on an object in the world (a bar over a creature's head): it is laid
// out on its own RectTransform's size, `unitSize` world metres a canvas unit, centred on the
// object's position as the main camera sees it and always facing the screen; it is drawn below
// the screen canvases and not at all behind the camera or beyond `maxDistance` metres. A
// ScreenSpace canvas is a root object; one nested in another object is ignored.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pb {

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class CanvasRenderMode { ScreenSpace = 0, WorldSpace = 1 };

class Canvas : public Component {
  public:
    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;
    Vec3 referenceResolution{1280, 720, 0};
    float matchWidthOrHeight = 0.5f;
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    float unitSize = 0.01f;
    float maxDistance = 40;

    // Screen pixels per canvas unit on a `width` x `height` screen; always above 0.
    float scaleFor(int width, int height) const;
};

}  // namespace pb
