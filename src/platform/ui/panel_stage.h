#pragma once
// A world stage that belongs to an interface panel: the camera, floor and backdrop that put a
// model on show behind a menu screen are active exactly while `panel` is shown (active in the
// hierarchy), so each menu screen looks at its own stage and the others' stages cost nothing.
//
// Contract:
// - Follows the panel in LateUpdate, after every Update and button press of the frame changed
//   panels, so the present step of that same frame already sees the matching stage.
// - Only switches objects when the panel's state differs from what it last applied: whatever
//   else shows or hides a listed object in between is left alone until the panel changes.
// - Sits on an object that stays active (its listed objects may be its own children).
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb {

class PanelStage : public Component {
  public:
    Ref<GameObject> panel;
    std::vector<Ref<GameObject>> objects;

    void Start() override;
    void LateUpdate() override;

  private:
    void follow();
    std::optional<bool> applied_;
};

}  // namespace pb
