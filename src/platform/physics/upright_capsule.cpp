#include "platform/physics/upright_capsule.h"

#include <algorithm>
#include <cmath>

namespace pb {

namespace {

// Where a centre at `rel` (relative to b's centre) is nearest to the joint axis of half length
// `h`, and the offset from there.
Vec3 offsetFromAxis(const Vec3& rel, float h) {
    return {rel.x, rel.y - std::clamp(rel.y, -h, h), rel.z};
}

Vec3 unitOr(const Vec3& v, double len) {
    if (len > 1e-9) return v / static_cast<float>(len);
    return Vec3::right();
}

double length(const Vec3& v) {
    const double x = v.x, y = v.y, z = v.z;
    return std::sqrt(x * x + y * y + z * z);
}

// The first t in [0, 1] where the point o + t d enters the sphere of radius r at the origin.
std::optional<double> entersSphere(const Vec3& o, const Vec3& d, double r) {
    const double dd = static_cast<double>(dot(d, d));
    if (dd <= 0) return std::nullopt;
    const double b = static_cast<double>(dot(o, d));
    const double c = static_cast<double>(dot(o, o)) - r * r;
    const double disc = b * b - dd * c;
    if (disc < 0) return std::nullopt;
    const double t = (-b - std::sqrt(disc)) / dd;
    if (t < 0 || t > 1) return std::nullopt;
    return t;
}

}  // namespace

CapsuleContact closestContact(const UprightCapsule& a, const UprightCapsule& b) {
    const Vec3 g = offsetFromAxis(a.center - b.center, a.halfSegment + b.halfSegment);
    const double len = length(g);
    CapsuleContact out;
    out.distance = static_cast<float>(len - static_cast<double>(a.radius) - static_cast<double>(b.radius));
    out.normal = unitOr(g, len);
    return out;
}

std::optional<CapsuleSweepHit> sweepCapsule(const UprightCapsule& a, const Vec3& motion,
                                            const UprightCapsule& b) {
    const double r = static_cast<double>(a.radius) + static_cast<double>(b.radius);
    const float h = a.halfSegment + b.halfSegment;
    const Vec3 rel = a.center - b.center;
    double t = 0;
    if (length(offsetFromAxis(rel, h)) > r) {
        double best = 2;
        // The side of the joint cylinder, met within its height.
        const double ax = motion.x, az = motion.z, ox = rel.x, oz = rel.z;
        const double qa = ax * ax + az * az;
        if (qa > 0) {
            const double qb = ox * ax + oz * az;
            const double qc = ox * ox + oz * oz - r * r;
            const double disc = qb * qb - qa * qc;
            if (disc >= 0) {
                const double ts = (-qb - std::sqrt(disc)) / qa;
                const double y = static_cast<double>(rel.y) + ts * static_cast<double>(motion.y);
                if (ts >= 0 && ts <= 1 && std::abs(y) <= static_cast<double>(h)) best = ts;
            }
        }
        // The round ends, whole spheres inside the capsule.
        for (float end : {-h, h})
            if (auto te = entersSphere(rel - Vec3{0, end, 0}, motion, r); te && *te < best) best = *te;
        if (best > 1) return std::nullopt;
        t = best;
    }
    const Vec3 at = rel + motion * static_cast<float>(t);
    const Vec3 g = offsetFromAxis(at, h);
    CapsuleSweepHit hit;
    hit.fraction = static_cast<float>(t);
    hit.normal = unitOr(g, length(g));
    // Level axes side by side touch along a line: report its middle. Otherwise the end of b's
    // axis nearer to a carries the contact.
    const float aLow = at.y - a.halfSegment, aHigh = at.y + a.halfSegment;
    const float lo = std::max(aLow, -b.halfSegment), hi = std::min(aHigh, b.halfSegment);
    const float y = lo <= hi ? 0.5f * (lo + hi) : (at.y > 0 ? b.halfSegment : -b.halfSegment);
    hit.point = b.center + Vec3{0, y, 0} + hit.normal * b.radius;
    return hit;
}

}  // namespace pb
