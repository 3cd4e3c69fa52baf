/*
 * Gives scene data a SetActive operation that passes its flag to the game object carrying this
 * component.
 */
#include "platform/ui/object_switch.h"

#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"

namespace pb {

void ObjectSwitch::SetActive(bool active) {
    gameObject().setActive(active);
}

static const bool registered = registerComponent<ObjectSwitch>(
    "ObjectSwitch", [](TypeBuilder<ObjectSwitch>& t) { t.op("SetActive", &ObjectSwitch::SetActive); });

}  // namespace pb
