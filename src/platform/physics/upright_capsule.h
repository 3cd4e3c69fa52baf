#pragma once
// Exact queries between upright capsules (their axis along world up), the shape of every
// character controller, and spheres (capsules with no axis). Two upright axes are parallel, so
// two such capsules touch where the centre of one comes within the sum of the radii of a vertical
// segment as long as both axes together: a sweep of one against the other is a ray against one
// capsule, solved in closed form where a general convex cast iterates to a tolerance.
#include <optional>

#include "platform/core/math.h"

namespace pb {

struct UprightCapsule {
    Vec3 center;
    float radius = 0;
    float halfSegment = 0;  // half the length of the axis, without the round ends
};

struct CapsuleContact {
    float distance = 0;  // the gap between the surfaces; below zero, how deep they overlap
    Vec3 normal;         // unit, on b, pointing towards a
};

// How far apart `a` and `b` are. Capsules whose axes coincide get an arbitrary level normal.
CapsuleContact closestContact(const UprightCapsule& a, const UprightCapsule& b);

struct CapsuleSweepHit {
    float fraction = 0;  // of `motion`, where the surfaces first touch; 0 when they already do
    Vec3 normal;         // unit, on b at the contact, pointing towards a
    Vec3 point;          // the contact on b's surface, in the middle of the line of contact
};

// The first contact of `a` moving by `motion` with `b` standing still, if any within the motion.
// A pair that touches or overlaps at the start is a hit at fraction 0 whichever way `a` moves.
std::optional<CapsuleSweepHit> sweepCapsule(const UprightCapsule& a, const Vec3& motion,
                                            const UprightCapsule& b);

}  // namespace pb
