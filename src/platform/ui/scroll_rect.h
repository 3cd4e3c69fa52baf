#pragma once
// A scrolling view over `content`. normalizedPosition is the vertical position (1 top, 0
// bottom), horizontalNormalizedPosition the horizontal one (0 left); both stay within 0..1.
// Scrolling along an axis whose flag is off does nothing.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace pb {

class GameObject;

class ScrollRect : public Component {
  public:
    Ref<GameObject> content;
    bool horizontal = false;
    bool vertical = true;
    float normalizedPosition = 1;
    float horizontalNormalizedPosition = 0;

    void setNormalizedPosition(float t);
    void setHorizontalNormalizedPosition(float t);
    // Vertical scrolling by a fraction of the scroll range; clamps.
    void scrollBy(float delta);
    void scrollBy(float dx, float dy);

    void Awake() override;
};

}  // namespace pb
