#pragma once
// A pressable widget. Designer calls (onClick) and code-bound listeners run on a press that
// counts: the button is interactable, enabled, and its object is active in the hierarchy.
//
// press() is called by scripted input or game code from any hook, never from inside one of this
// button's own handlers. The handlers run synchronously in order: designer calls first, then
// listeners. A handler may disable, deactivate or destroy the button; the rest of that press
// still runs. A counted press writes the timeline event "pressed <object path>" before any handler.
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/button_call.h"

namespace pb {

class Button : public Component {
  public:
    bool interactable = true;
    std::vector<ButtonCall> onClick;
    std::vector<std::function<void()>> listeners;

    void addListener(std::function<void()> listener) { listeners.push_back(std::move(listener)); }
    void removeAllListeners() { listeners.clear(); }
    bool canPress() const;
    // True when the press counted and its handlers ran.
    bool press();
};

}  // namespace pb
