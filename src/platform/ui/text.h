#pragma once
// A label. Game code writes `text` directly; nothing is drawn headless, so the string is the
// whole observable state (tests and the timeline read it).
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pb {

class Text : public Component {
  public:
    std::string text;
    int fontSize = 14;
    Vec3 color{0.2f, 0.2f, 0.2f};  // linear RGB, 0..1
    float alpha = 1;

    // For interface events that set a label by name ("SetText").
    void setText(std::string value) { text = std::move(value); }
};

}  // namespace pb
