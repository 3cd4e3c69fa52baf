/*
 * Awake hands the component's own object to the engine's dontDestroyOnLoad; the component
 * registers without fields.
 */
#include "visual/dont_destroy_onload_c.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb::game {

static const bool registered = registerComponent<DontDestroyOnloadC>("DontDestroyOnloadC");

void DontDestroyOnloadC::Awake() {
    engine().dontDestroyOnLoad(gameObject());
}

}  // namespace pb::game
