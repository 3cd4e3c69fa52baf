/*
 * Registers the light's colour and intensity by name; the values are stored unclamped here.
 */
#include "platform/render/light.h"

#include "platform/core/type_builder.h"

namespace pb {
static const bool registered = registerComponent<Light>("Light", [](TypeBuilder<Light>& t) {
    t.field("color", &Light::color).field("intensity", &Light::intensity);
});
}  // namespace pb
