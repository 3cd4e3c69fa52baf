/*
 * Registers the anchor fields and turns them into a rectangle inside the parent's.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/type_builder.h"

namespace pb {

static const bool registered =
    registerComponent<RectTransform>("RectTransform", [](TypeBuilder<RectTransform>& t) {
        t.field("anchorMin", &RectTransform::anchorMin)
            .field("anchorMax", &RectTransform::anchorMax)
            .field("pivot", &RectTransform::pivot)
            .field("anchoredPosition", &RectTransform::anchoredPosition)
            .field("sizeDelta", &RectTransform::sizeDelta);
    });

// In a parent 200 wide at x 0, the default anchors give span 0, width 100, pivot at 100 and left
// edge 50. Anchors 0 to 1 with sizeDelta.x -20 give width 180 and left edge 10, a margin of 10 on
// each side.
GuiRect RectTransform::layout(const GuiRect& parent) const {
    const float spanX = (anchorMax.x - anchorMin.x) * parent.width;
    const float spanY = (anchorMax.y - anchorMin.y) * parent.height;
    const float w = spanX + sizeDelta.x;
    const float h = spanY + sizeDelta.y;
    const float px = parent.x + anchorMin.x * parent.width + spanX * pivot.x + anchoredPosition.x;
    const float py = parent.y + anchorMin.y * parent.height + spanY * pivot.y + anchoredPosition.y;
    return {px - pivot.x * w, py - pivot.y * h, w, h};
}

}  // namespace pb
