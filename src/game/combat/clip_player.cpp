/*
 * Routes each motion request to one of two animation systems. The animator path is tried first
 * through setFlags, whose result tells the caller whether the legacy path may still run.
 */
#include "game/combat/clip_player.h"

#include "platform/animation/animator.h"
#include "platform/animation/legacy_animation.h"

namespace pb::game {

// True means the creature uses the animator, even if that component is missing, so callers never
// fall through to legacy clips.
bool ClipPlayer::setFlags(std::initializer_list<AnimFlag> flags) const {
    if (!useMecanim_) return false;
    if (animator_)
        for (const AnimFlag& f : flags) animator_->setBool(f.name, f.value);
    return true;
}

void ClipPlayer::fadeTo(std::initializer_list<AnimFlag> flags, const std::string& clip, float fade) const {
    if (setFlags(flags)) return;
    if (legacy_ && !clip.empty()) legacy_->crossFade(clip, fade);
}

void ClipPlayer::switchTo(std::initializer_list<AnimFlag> flags, const std::string& clip) const {
    if (setFlags(flags)) return;
    if (legacy_ && !clip.empty()) legacy_->play(clip);
}

void ClipPlayer::playFromStart(const std::string& clip) const {
    if (clip.empty()) return;
    if (useMecanim_) {
        if (animator_) animator_->play(clip);
    } else if (legacy_) {
        // Without the stop, a clip still playing would keep its time instead of restarting.
        legacy_->stop(clip);
        legacy_->play(clip);
    }
}

}  // namespace pb::game
