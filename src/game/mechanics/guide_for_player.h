#pragma once
// The guided first herding with a goat: one hint until the dog is near the goat, a second until
// the goat is herded; then "Guide" is stored as 1 and the guide never shows again.
//
// Contract: Start does nothing once "Guide" is 1. Update watches the distance in state 1 only.
// Herded is bound by the scene to the herding's completion and acts once.
#include <vector>

#include "game/mechanics/btns_info.h"
#include "platform/core/component.h"

namespace pb::game {

class QuestManager;

class GuideForPlayer : public Component {
  public:
    static constexpr float kNearGoat = 10;

    // --- designer inputs ---
    Ref<GameObject> InfoPnl;
    Ref<GameObject> Goat;
    std::vector<BtnsInfo> Info;
    std::vector<Ref<GameObject>> BtnsToDeactivate;

    // --- run-time state ---
    int c_state = 0;  // 0 not started, 1 go to the goat, 2 herd it, 3 done

    void Start() override;
    void Update() override;

    void Herded();

  private:
    void showStep(int v);
    Ref<QuestManager> qm_;
};

}  // namespace pb::game
