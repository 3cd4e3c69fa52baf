#pragma once
// A value between minValue and maxValue (whole numbers when asked), with the designer calls and
// listeners that follow it.
//
// setValue clamps (and rounds for wholeNumbers) and, when the value changed, runs onValueChanged
// then listeners synchronously; a call whose argument the designer left empty receives the new
// value as a float. setValue is the code path and ignores `interactable`; drag() is the user's
// path and is refused, like a press, when the slider is not interactable or not active.
// Handlers may not call setValue on the same slider (the nested change is applied but its
// handlers do not run, so a handler cannot recurse without end).
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/button_call.h"

namespace pb {

class Slider : public Component {
  public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    std::vector<ButtonCall> onValueChanged;
    std::vector<std::function<void(float)>> listeners;

    void addListener(std::function<void(float)> listener) { listeners.push_back(std::move(listener)); }
    void setValue(float v);
    void setValueWithoutNotify(float v) { value = constrain(v); }
    // True when accepted (the value may still be unchanged after clamping).
    bool drag(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void Awake() override { setValueWithoutNotify(value); }

  private:
    float constrain(float v) const;
    bool notifying_ = false;
};

}  // namespace pb
