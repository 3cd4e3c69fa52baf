#pragma once
// Where a widget sits inside its parent's rectangle: anchors as fractions of the parent (min and
// max corners; equal anchors pin a point, different ones stretch), a pivot as a fraction of the
// widget's own size, the pivot's offset from the anchors and the size beyond the anchors' span,
// all in canvas units with y up from the bottom (x and y of the Vec3s; z is unused).
//
//   span     = (anchorMax - anchorMin) * parent size
//   size     = span + sizeDelta
//   pivotAt  = parent origin + anchorMin * parent size + span * pivot + anchoredPosition
//   origin   = pivotAt - pivot * size
//
// A widget without one fills its parent, so old content without layout still lands on screen.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/draw_list.h"

namespace pb {

class RectTransform : public Component {
  public:
    Vec3 anchorMin{0.5f, 0.5f, 0};
    Vec3 anchorMax{0.5f, 0.5f, 0};
    Vec3 pivot{0.5f, 0.5f, 0};
    Vec3 anchoredPosition{};
    Vec3 sizeDelta{100, 100, 0};

    // The rectangle inside `parent` (bottom-left origin, y up; GuiRect's y is the bottom edge).
    GuiRect layout(const GuiRect& parent) const;
};

}  // namespace pb
