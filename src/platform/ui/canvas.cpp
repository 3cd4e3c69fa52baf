/*
 * Registers Canvas by name during static initialisation and exposes sortingOrder as its field.
 */
#include "platform/ui/canvas.h"

#include "platform/core/type_builder.h"

namespace pb {

static const bool registered = registerComponent<Canvas>(
    "Canvas", [](TypeBuilder<Canvas>& t) { t.field("sortingOrder", &Canvas::sortingOrder); });

}  // namespace pb
