#include "platform/core/matrix.h"

#include <cmath>

namespace pb {

Mat4 Mat4::trs(const Vec3& p, const Quat& q, const Vec3& s) {
    const Vec3 x = q * Vec3{s.x, 0, 0};
    const Vec3 y = q * Vec3{0, s.y, 0};
    const Vec3 z = q * Vec3{0, 0, s.z};
    Mat4 r;
    r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z, r.m[3] = 0;
    r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z, r.m[7] = 0;
    r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z, r.m[11] = 0;
    r.m[12] = p.x, r.m[13] = p.y, r.m[14] = p.z, r.m[15] = 1;
    return r;
}

Mat4 Mat4::view(const Vec3& p, const Quat& q) {
    // OpenGL's eye space looks down -z; the game's cameras look along +z of their rotation with
    // +x on the right of the picture, so the forward row is negated and the rest kept. (This
    // mirrors the handedness: front faces wind the other way round on screen.)
    const Vec3 right = q * Vec3::right();
    const Vec3 up = q * Vec3::up();
    const Vec3 fwd = q * Vec3::forward();
    Mat4 r;
    const Vec3 rows[3] = {right, up, -fwd};
    for (int i = 0; i < 3; ++i) {
        r.at(i, 0) = rows[i].x;
        r.at(i, 1) = rows[i].y;
        r.at(i, 2) = rows[i].z;
        r.at(i, 3) = -dot(rows[i], p);
    }
    return r;
}

Mat4 Mat4::perspective(float fovY, float aspect, float n, float f) {
    const float t = 1.f / std::tan(fovY * 0.5f * kDeg2Rad);
    Mat4 r;
    r.m[0] = t / aspect;
    r.m[5] = t;
    r.m[10] = (f + n) / (n - f);
    r.m[11] = -1;
    r.m[14] = 2 * f * n / (n - f);
    r.m[15] = 0;
    return r;
}

Mat4 Mat4::orthographic(float l, float rt, float b, float t, float n, float f) {
    Mat4 r;
    r.m[0] = 2 / (rt - l);
    r.m[5] = 2 / (t - b);
    r.m[10] = -2 / (f - n);
    r.m[12] = -(rt + l) / (rt - l);
    r.m[13] = -(t + b) / (t - b);
    r.m[14] = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

Vec3 Mat4::transformPoint(const Vec3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::transformVector(const Vec3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

}  // namespace pb
