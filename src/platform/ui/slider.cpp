/*
 * Keeps a slider's value inside its range and notifies the bound calls and listeners of changes.
 * drag and setNormalizedValue both end in setValue, which constrains, compares, stores and then
 * notifies.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb {

static const bool registered = registerComponent<Slider>("Slider", [](TypeBuilder<Slider>& t) {
    t.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("interactable", &Slider::interactable)
        .field("onValueChanged", &Slider::onValueChanged);
    t.op("SetValue", &Slider::setValue);
});

float Slider::constrain(float v) const {
    // A reversed range from content still yields a value inside it rather than tripping clamp.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    // Rounding can leave the range, so the result is clamped to the whole numbers inside it: in
    // 0.5..2.5, 2.5 rounds to 3 and becomes 2.
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

void Slider::setValue(float v) {
    const float next = constrain(v);
    // The constrained value is compared, so pushing further past an end notifies nobody.
    if (next == value) return;
    value = next;
    if (notifying_) return;
    notifying_ = true;
    // A handler may destroy this slider or change its lists, so the loops run over copies and the
    // flag is cleared through the reference.
    Ref<Slider> self(this);
    const auto calls = onValueChanged;
    const auto bound = listeners;
    invokeUiCalls(engine(), calls, transform().path() + ".onValueChanged", Value(next));
    for (const auto& listener : bound)
        if (listener) listener(next);
    if (Slider* s = self.get()) s->notifying_ = false;
}

bool Slider::drag(float v) {
    if (!interactable || !enabled() || !gameObject().activeInHierarchy()) return false;
    setValue(v);
    return true;
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero below.
    if (maxValue == minValue) return 0;
    return (value - minValue) / (maxValue - minValue);
}

void Slider::setNormalizedValue(float t) {
    setValue(minValue + (maxValue - minValue) * t);
}

}  // namespace pb
