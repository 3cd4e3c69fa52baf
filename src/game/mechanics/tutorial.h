#pragma once
// The tour of the game's buttons: each step shows a pointing hand, a text and the button it
// points at; "next" steps through them, and the end or "skip" stores "Tutorial" as 1 and
// returns to the main menu. It sits on the tutorial panel the quest manager shows to a player
// who has not taken the tour, so it starts when that panel is first shown.
//
// Contract: a step's Obj stays shown as the tour moves on (the buttons stay pointed out); only
// the hands, the texts and the panel are switched. Next after the end does nothing.
#include <vector>

#include "game/mechanics/btns_info.h"
#include "platform/core/component.h"

namespace pb::game {

class Tutorial : public Component {
  public:
    // --- designer inputs ---
    Ref<GameObject> InfoPnl;
    Ref<GameObject> Nextbtn;
    std::vector<BtnsInfo> ins = std::vector<BtnsInfo>(5);

    // --- run-time state ---
    int x = 0;

    void Start() override;

    void Next();
    void SkipTutorial();

  private:
    void showStep(int a);
    void finish();
    bool done_ = false;
};

}  // namespace pb::game
