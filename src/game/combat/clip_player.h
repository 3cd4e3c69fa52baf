#pragma once
// Plays a creature's motion through whichever animation system it uses: animator parameters and
// states (`useMecanim`), or legacy clips by name. Every creature chooses once and then makes the
// same three moves, so they are made here: show a motion (the animator's bools, or the legacy
// clip), and play an attack or reaction clip from its start.
//
// Contract:
// - A missing animator or legacy component, or an empty clip name, makes the move do nothing in
//   that system; the other system is never touched.
// - fadeTo cross-fades the legacy clip over `fade` seconds; switchTo plays it at once (the other
//   clips of its layer stop, a clip already playing keeps its time).
// - playFromStart plays the animator state of that name, or restarts the legacy clip at once,
//   also while it still plays from the last time (a clip queued to play now).
// - A ClipPlayer is made for one call or one frame: it holds plain pointers.
#include <initializer_list>
#include <string>

namespace pb {
class Animator;
class LegacyAnimation;
}  // namespace pb

namespace pb::game {

struct AnimFlag {
    const char* name;
    bool value;
};

class ClipPlayer {
  public:
    ClipPlayer(bool useMecanim, Animator* animator, LegacyAnimation* legacy)
        : useMecanim_(useMecanim), animator_(animator), legacy_(legacy) {}

    void fadeTo(std::initializer_list<AnimFlag> flags, const std::string& clip, float fade) const;
    void switchTo(std::initializer_list<AnimFlag> flags, const std::string& clip) const;
    void playFromStart(const std::string& clip) const;

  private:
    bool setFlags(std::initializer_list<AnimFlag> flags) const;

    bool useMecanim_;
    Animator* animator_;
    LegacyAnimation* legacy_;
};

}  // namespace pb::game
