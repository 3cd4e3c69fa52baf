#pragma once
// One step of a guide or of the button tour: what it shows, the hand pointing at it and its text.
#include "platform/core/game_object.h"

namespace pb {
class Text;
}

namespace pb::game {

struct BtnsInfo {
    Ref<GameObject> Obj;  // optional
    Ref<GameObject> animatedHand;
    Ref<Text> infoText;
};

// Shows or hides a step's text object; a step without one is skipped.
void showText(const Ref<Text>& text, bool on);

}  // namespace pb::game
