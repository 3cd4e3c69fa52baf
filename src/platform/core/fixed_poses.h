#pragma once
// World poses of the objects that move in the fixed step (rigid bodies, the dog's motor), kept
// from just before and just after the latest step, so that a picture drawn between two steps can
// blend them by Time::fixedInterpolation and motion looks even at any refresh rate.
//
// The engine owns one per world and calls beginStep before each step's FixedUpdate and endStep
// after its physics. A mover calls track in OnEnable and untrack in OnDisable; an entry whose
// component is gone is dropped at the next step. An object moved outside the fixed step (a
// teleport in Update) is shown where it is, not blended from where it was.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pb {

class Transform;

class FixedPoses {
  public:
    struct Pose {
        Vec3 position;
        Quat rotation;
    };

    void track(Component& mover);
    void untrack(Component& mover);
    size_t trackedCount() const { return entries_.size(); }

    void beginStep();
    void endStep();

    // Calls fn(transform, pose) for every tracked live transform with its pose blended `alpha` of
    // the way (0..1) from before to after the latest step.
    template <class F>
    void forEachBlended(float alpha, F&& fn) const {
        for (const Entry& e : entries_)
            if (Component* c = e.mover.get()) fn(c->transform(), blended(e, alpha));
    }

  private:
    struct Entry {
        Ref<Component> mover;
        Pose before, after;
        bool stepped = false;  // false until a step has run since tracking began
    };
    static Pose current(const Component& mover);
    static Pose blended(const Entry& e, float alpha);
    std::vector<Entry> entries_;
};

}  // namespace pb
