/*
 * Keeps a pose from each side of a step for every tracked mover and blends the pair for drawing.
 * Beginning a step refreshes the first pose and ending it the second, so the two calls must
 * bracket the movement.
 */
#include "platform/core/fixed_poses.h"

#include <algorithm>

#include "platform/core/transform.h"

namespace pb {

void FixedPoses::track(Component& mover) {
    for (const Entry& e : entries_)
        if (e.mover.get() == &mover) return;
    // Both poses start equal, so the entry holds valid values before its first step.
    const Pose p = current(mover);
    entries_.push_back({Ref<Component>(mover), p, p, false});
}

void FixedPoses::untrack(Component& mover) {
    std::erase_if(entries_, [&](const Entry& e) { return e.mover.get() == &mover; });
}

FixedPoses::Pose FixedPoses::current(const Component& mover) {
    const Transform& t = mover.transform();
    return {t.position(), t.rotation()};
}

void FixedPoses::beginStep() {
    // Dead movers go first, because the loop below dereferences without a check.
    std::erase_if(entries_, [](const Entry& e) { return !e.mover; });
    for (Entry& e : entries_) e.before = current(*e.mover.get());
}

void FixedPoses::endStep() {
    for (Entry& e : entries_)
        if (Component* c = e.mover.get()) {
            e.after = current(*c);
            e.stepped = true;
        }
}

FixedPoses::Pose FixedPoses::blended(const Entry& e, float alpha) {
    const Pose now = current(*e.mover.get());
    // Moved since the step (or never stepped): the step's poses no longer describe it.
    if (!e.stepped || !(now.position == e.after.position) || !(now.rotation == e.after.rotation)) return now;
    // At alpha 0.25, x going from 2 to 6 gives 3.
    const float a = std::clamp(alpha, 0.f, 1.f);
    return {lerp(e.before.position, e.after.position, a), nlerp(e.before.rotation, e.after.rotation, a)};
}

}  // namespace pb
