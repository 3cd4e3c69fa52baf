#pragma once
// Sets fire to what will burn: an object tagged "CanBurn" whose collider is a trigger gets the
// fire effect at its position when it enters this trigger, and its collider stops being a
// trigger, so it burns once however often it is touched (by this burner or any other).
#include "platform/core/component.h"
#include "platform/core/type_builder.h"

namespace pb::game {

class burnObjects : public Component {
  public:
    // --- designer inputs ---
    TemplateRef firePrefab;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace pb::game
