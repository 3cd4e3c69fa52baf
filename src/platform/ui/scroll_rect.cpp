/*
 * Holds a view's two scroll positions within 0..1. The setters, both scrollBy forms and Awake pass
 * their results through unit(), and Awake does so because a position filled in as a field has not
 * gone through a setter.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/type_builder.h"

namespace pb {

static const bool registered = registerComponent<ScrollRect>("ScrollRect", [](TypeBuilder<ScrollRect>& t) {
    t.field("content", &ScrollRect::content)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("normalizedPosition", &ScrollRect::normalizedPosition)
        .field("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition);
    t.op("SetNormalizedPosition", &ScrollRect::setNormalizedPosition);
});

namespace {
float unit(float t) {
    // NaN is tested first because std::clamp would hand it back unchanged.
    return std::isnan(t) ? 0.f : std::clamp(t, 0.f, 1.f);
}
}  // namespace

void ScrollRect::Awake() {
    normalizedPosition = unit(normalizedPosition);
    horizontalNormalizedPosition = unit(horizontalNormalizedPosition);
}

void ScrollRect::setNormalizedPosition(float t) {
    normalizedPosition = unit(t);
}
void ScrollRect::setHorizontalNormalizedPosition(float t) {
    horizontalNormalizedPosition = unit(t);
}

void ScrollRect::scrollBy(float delta) {
    scrollBy(0, delta);
}

void ScrollRect::scrollBy(float dx, float dy) {
    // The sum is clamped, not the step: 0.9 moved by 0.3 is stored as 1, and the excess is lost.
    if (horizontal) horizontalNormalizedPosition = unit(horizontalNormalizedPosition + dx);
    if (vertical) normalizedPosition = unit(normalizedPosition + dy);
}

}  // namespace pb
