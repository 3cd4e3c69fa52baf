/*
 * Builds quaternions from an axis and angle, from Euler angles or from a viewing direction, and
 * reads Euler angles back. A near-zero quaternion or forward direction gives identity instead of a
 * division by zero.
 */
#include "platform/core/math.h"

#include <algorithm>

namespace pb {

Quat Quat::angleAxis(float degrees, const Vec3& axis) {
    Vec3 n = axis.normalized();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(const Vec3& d) {
    return angleAxis(d.y, Vec3::up()) * angleAxis(d.x, Vec3::right()) * angleAxis(d.z, Vec3::forward());
}

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    return l > 1e-9f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
}

Vec3 Quat::eulerAngles() const {
    // Inverse of euler(): Y-X-Z order.
    float sinX = 2.f * (w * x - y * z);
    // Rounding can push the sine just past 1, where asin would return NaN.
    sinX = std::clamp(sinX, -1.f, 1.f);
    float ax = std::asin(sinX);
    float ay = std::atan2(2.f * (w * y + x * z), 1.f - 2.f * (x * x + y * y));
    float az = std::atan2(2.f * (w * z + x * y), 1.f - 2.f * (x * x + z * z));
    auto wrap = [](float deg) { return deg < 0 ? deg + 360.f : deg; };
    return {wrap(ax * kRad2Deg), wrap(ay * kRad2Deg), wrap(az * kRad2Deg)};
}

Quat Quat::lookRotation(const Vec3& forwardDir, const Vec3& upDir) {
    Vec3 f = forwardDir.normalized();
    if (f.sqrLength() < 1e-9f) return {};
    Vec3 r = cross(upDir, f).normalized();
    // With up parallel to forward the cross product vanishes. Looking straight up with the default
    // up then gives r = (1, 0, 0) and u = (0, 0, -1).
    if (r.sqrLength() < 1e-9f) r = Vec3::right();
    Vec3 u = cross(f, r);
    // Rotation matrix columns r, u, f to quaternion.
    float trace = r.x + u.y + f.z;
    Quat q;
    // Each branch divides by s, four times the component it solves for directly, and the tests
    // keep that component well away from zero. A half turn about up has trace -1 and takes the
    // third branch with s = 4, giving (0, 1, 0, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.f) * 2.f;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
        float s = std::sqrt(1.f + r.x - u.y - f.z) * 2.f;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        float s = std::sqrt(1.f + u.y - r.x - f.z) * 2.f;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        float s = std::sqrt(1.f + f.z - r.x - u.y) * 2.f;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q.normalized();
}

}  // namespace pb
