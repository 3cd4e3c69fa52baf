#pragma once
// Limits chosen legacy clips of the dog's model to its upper body, so that, say, a bite plays
// over the running legs. Applied once on Start, for the clips up to the first empty entry.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb::game {

class UpperBodyAnimationMixC : public Component {
  public:
    Ref<GameObject> mainModel;  // the dog's StatusC.mainModel when empty
    Ref<GameObject> upperBody;
    std::vector<std::string> animationFile = std::vector<std::string>(1);

    void Start() override;
};

}  // namespace pb::game
