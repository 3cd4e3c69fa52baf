/*
 * Registers the picture component's designer fields and its one operation, SetFillAmount, which
 * shares its clamping with Awake.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/type_builder.h"

namespace pb {

template <>
struct EnumNames<FillMethod> {
    static constexpr std::pair<FillMethod, const char*> values[] = {
        {FillMethod::Horizontal, "Horizontal"},
        {FillMethod::Vertical, "Vertical"},
        {FillMethod::Radial, "Radial"},
    };
};

static const bool registered = registerComponent<Image>("Image", [](TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("alpha", &Image::alpha)
        .field("fillAmount", &Image::fillAmount)
        .field("fillMethod", &Image::fillMethod)
        .field("sliced", &Image::sliced)
        .field("preserveAspect", &Image::preserveAspect);
    t.op("SetFillAmount", &Image::setFillAmount);
});

// std::clamp would hand a NaN straight back, because comparisons with NaN are false, so that test
// comes first. Otherwise 1.7 becomes 1 and -0.2 becomes 0.
void Image::setFillAmount(float amount) {
    // A NaN from a 0/0 progress ratio must not poison the bar.
    fillAmount = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
}

}  // namespace pb
