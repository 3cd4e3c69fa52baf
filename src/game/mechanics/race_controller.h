#pragma once
// A race opponent: switches between its idle and running (or flying) animation and starts the
// PathMover on its own object; reaching the end of the path loses the race for the player.
//
// Contract:
// - The controller listens to its own object's PathMover itself (from Start, or from an earlier
//   StartRacing), so the mover's onPathEnd must not also call EndRace.
// - EndRace calls QuestManager::ins->RaceLost every time an opponent finishes, unless the
//   quest is already completed: an opponent arriving after the player's win changes nothing.
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb {
class Animator;
class LegacyAnimation;
class PathMover;
}  // namespace pb

namespace pb::game {

class RaceController : public Component {
  public:
    static constexpr float kRunFade = 0.4f;
    static constexpr float kIdleFade = 1.f;

    bool useAnimator = false;
    bool UseFlying = false;
    std::string runAnim;
    std::string idleAnim;
    Ref<Animator> anim;
    Ref<LegacyAnimation> anim2;

    void Start() override;
    void OnDestroy() override;

    void StartRacing();
    void EndRace();
    void PlaySound() {}

  private:
    void listen();

    Ref<PathMover> mover_;
    int listener_ = 0;
};

}  // namespace pb::game
