/*
 * Supplies the vector and quaternion arithmetic that transforms, pose blending and matrices build
 * on. Vectors are plain values with component-wise operators, and a quaternion turns a vector
 * through operator*. The rotation formulas assume unit length and do not check it.
 */
#pragma once
// Small vector and quaternion types for transforms and gameplay maths. Rotations are unit
// quaternions; Euler angles are in degrees, applied Z, then X, then Y (the usual game convention).
#include <cmath>

namespace pb {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.f;
constexpr float kRad2Deg = 180.f / kPi;

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    Vec3 normalized() const {
        float l = length();
        // A length of 1e-6 or less gives the zero vector instead of a division by almost nothing,
        // so the result is not always of unit length.
        return l > 1e-6f ? *this / l : Vec3{};
    }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}
constexpr float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Order matters: right cross up gives forward, and swapping the two negates it.
constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(const Vec3& a, const Vec3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float distance(const Vec3& a, const Vec3& b) {
    return (a - b).length();
}
// t is not clamped, so 1.5 overshoots b by half the distance.
constexpr Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    // Compares components exactly, so q and -q differ here although they turn a vector alike.
    constexpr bool operator==(const Quat&) const = default;
    static constexpr Quat identity() { return {}; }
    static Quat angleAxis(float degrees, const Vec3& axis);
    static Quat euler(const Vec3& degrees);
    static Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3::up());
    Vec3 eulerAngles() const;
    // The conjugate equals the inverse only at unit length; no division corrects other lengths.
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;
    // The right operand acts first: (a * b) * v equals a * (b * v).
    Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // Turns v with two cross products instead of building a matrix. For 90 degrees about y, q is
    // about (0, 0.707, 0, 0.707); forward (0, 0, 1) gives t = (1.414, 0, 0), and the sum is (1, 0,
    // 0), which is right.
    Vec3 operator*(const Vec3& v) const {
        Vec3 q{x, y, z};
        Vec3 t = cross(q, v) * 2.f;
        return v + t * w + cross(q, t);
    }
};

// The shorter way from a to b, normalised; close enough to a slerp for the small turns between
// two physics steps.
inline Quat nlerp(const Quat& a, const Quat& b, float t) {
    const float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Negating b keeps its rotation but moves it to a's side. Without this, a = identity and b =
    // (0, 0, 0, -1) would cancel to all zeros at t = 0.5; with it, w stays 1.
    const float s = d < 0 ? -1.f : 1.f;
    return Quat{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
                a.w + (s * b.w - a.w) * t}
        .normalized();
}

}  // namespace pb
