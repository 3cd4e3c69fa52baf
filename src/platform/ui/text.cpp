/*
 * Registers Text by name, with its fields and the SetText operation that interface events can call
 * by name.
 */
#include "platform/ui/text.h"

#include "platform/core/type_builder.h"

namespace pb {

static const bool registered = registerComponent<Text>("Text", [](TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alpha", &Text::alpha);
    t.op("SetText", &Text::setText);
});

}  // namespace pb
