#pragma once
// The loading scene: two seconds after its first frame it opens the game scene of the chosen
// world, "CityMode" for the city and "GamePlay" otherwise.
#include "platform/core/component.h"

namespace pb::game {

class loading : public Component {
  public:
    void Start() override;

  private:
    Sequence openWorld();
};

// A loading overlay that sets the time scale back to 1 and removes itself after 7 seconds.
class loadingPanel : public Component {
  public:
    void Start() override;
};

}  // namespace pb::game
