#pragma once
// A compass arrow over the played dog that turns about the vertical axis toward the quest's
// target. It goes off for good once the dog is within DeactivateDistance of the target or the
// target is hidden.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb::game {

class TrgetCompass : public Component {
  public:
    Ref<GameObject> Arrow;
    Ref<GameObject> TargetPoint;
    float DeactivateDistance = 5;
    bool end = false;

    void Start() override;
    void Update() override;
};

}  // namespace pb::game
