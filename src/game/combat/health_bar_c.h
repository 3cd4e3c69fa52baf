#pragma once
// The immediate-mode variant of the player's display: frame, health, mana and experience bars,
// level and labels at fixed positions.
//
// Contract: OnGUI fills `drawn` with what it paints from the StatusC of `player` (this object
// when empty), and paints it into the world's draw list when there is one; bar widths are
// barMultiply x the integer percentage, a capacity of 0 or less drawing an empty bar.
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/render/draw_list.h"

namespace pb::game {

class HealthBarC : public Component {
  public:
    Ref<GameObject> player;
    GuiRect frame{20, 20, 310, 115};
    float barX = 152;
    float hpBarY = 48;
    float mpBarY = 71;
    float expBarY = 94;
    float levelX = 24;
    float levelY = 86;
    float barMultiply = 1.6f;
    float barHeight = 19;
    float expBarHeight = 8;

    struct Drawn {
        GuiRect frame, hpBar, mpBar, expBar;
        std::string level, hpLabel, mpLabel;
    } drawn;

    void OnGUI() override;
};

}  // namespace pb::game
