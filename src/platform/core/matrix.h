#pragma once
// A 4x4 matrix for world poses and projections, column-major as OpenGL reads it: m[c * 4 + r]
// is row r of column c, and a point is transformed as M * (x, y, z, 1).
#include "platform/core/math.h"

namespace pb {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    // Translation * rotation * scale: the pose of a transform.
    static Mat4 trs(const Vec3& position, const Quat& rotation, const Vec3& scale);
    // Looking along +z of `rotation` from `position` with a right-handed clip space (OpenGL's).
    static Mat4 view(const Vec3& position, const Quat& rotation);
    static Mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearPlane,
                             float farPlane);

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 transformVector(const Vec3& v) const;
    Vec3 translation() const { return {m[12], m[13], m[14]}; }
};

}  // namespace pb
