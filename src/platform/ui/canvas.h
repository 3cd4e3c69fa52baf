#pragma once
// The root of a group of widgets. A marker only: headless play draws nothing, but game code and
// scripts find widget roots by it, and sortingOrder keeps the designers' stacking of screens.
#include "platform/core/component.h"

namespace pb {

class Canvas : public Component {
  public:
    int sortingOrder = 0;
};

}  // namespace pb
