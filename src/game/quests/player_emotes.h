#pragma once
// The dog's emotes: an emote button (through QuestManager::CallEmote) takes the dog out of play,
// hides the in-game buttons and the minimap, plays the emote's animator state with its effect
// and, for some emotes, shows the second camera. The end of the emote's animation calls
// EndEmote, which undoes all of it; the animation's events show and hide the effect through
// ControlEffect.
//
// Contract: `Anim` is taken from the dog's children on the first frame when not set. The quest
// manager is reached through QuestManager::ins for TagPlayer, its panels and its two cameras;
// missing pieces skip their step. An index outside the list, or an emote without an animation,
// plays nothing.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb {
class Animator;
class Button;
}  // namespace pb

namespace pb::game {

struct Emotes {
    std::string Anim;  // animator state played
    Ref<GameObject> AnimEffect;
    Ref<Button> EmoteBtn;
    bool useCam = false;
};

class PlayerEmotes : public Component {
  public:
    std::vector<Emotes> emotes;
    Ref<Animator> Anim;
    int EmoteNo = 0;

    void Start() override;

    void PlayEmote(int val);
    void EndEmote();
    // 0 shows the playing emote's effect, 1 hides it.
    void ControlEffect(int val);

  private:
    Emotes* emote(int index);
    void setControl(bool on);
};

}  // namespace pb::game
