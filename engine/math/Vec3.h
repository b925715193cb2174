#pragma once
// 3-D vector in the left-handed world: x right, y up, z forward.
#include "engine/math/Scalar.h"
#include "engine/math/Vec2.h"

#include <cmath>

namespace vl {

struct Vec3 {
    float x = 0, y = 0, z = 0;

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
    static constexpr Vec3 fromXY(Vec2 v, float z = 0) { return {v.x, v.y, z}; }
    constexpr Vec2 xy() const { return {x, y}; }

    // Index 0 is x, 1 is y; any other index reads z (no out-of-bounds access).
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr float lengthSquared() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(lengthSquared()); }
    // Unit vector in the same direction, or zero when the length is below 1e-5.
    Vec3 normalized() const;
    void normalize() { *this = normalized(); }

    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x, y += o.y, z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x, y -= o.y, z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float s) {
        x *= s, y *= s, z *= s;
        return *this;
    }
    constexpr Vec3& operator/=(float s) {
        x /= s, y /= s, z /= s;
        return *this;
    }
};

constexpr Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vec3 operator-(Vec3 a) {
    return {-a.x, -a.y, -a.z};
}
constexpr Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vec3 operator*(float s, Vec3 a) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vec3 operator/(Vec3 a, float s) {
    return {a.x / s, a.y / s, a.z / s};
}
constexpr bool operator==(Vec3 a, Vec3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
constexpr bool operator!=(Vec3 a, Vec3 b) {
    return !(a == b);
}
// Equal within the engine's tolerance: the squared length of the difference is below
// math::vectorToleranceSquared. Never true when either holds a NaN.
constexpr bool nearlyEqual(Vec3 a, Vec3 b) {
    return (a - b).lengthSquared() < math::vectorToleranceSquared;
}

constexpr float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// In this left-handed frame cross(right, up) == forward.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float distance(Vec3 a, Vec3 b) {
    return (b - a).length();
}
constexpr Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return lerpUnclamped(a, b, math::clamp01(t));
}
constexpr Vec3 scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
constexpr Vec3 min(Vec3 a, Vec3 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
constexpr Vec3 max(Vec3 a, Vec3 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
// The part of v along onNormal (any length); zero for a zero normal.
Vec3 project(Vec3 v, Vec3 onNormal);
// v with its part along planeNormal removed.
Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal);
// normal is expected to be unit length.
constexpr Vec3 reflect(Vec3 dir, Vec3 normal) {
    return dir - 2.0f * dot(normal, dir) * normal;
}
// Unsigned angle in degrees, 0..180; 0 when either vector is zero.
float angle(Vec3 a, Vec3 b);
// Angle from `from` to `to` in -180..180, positive when it turns the same way as a
// positive rotation about axis (left-handed: signedAngle(forward, right, up) == 90).
float signedAngle(Vec3 from, Vec3 to, Vec3 axis);
// v shortened to at most maxLength.
Vec3 clampLength(Vec3 v, float maxLength);

} // namespace vl

namespace vl::math {
// Vector spring: the same step as the scalar one, with the max-speed limit on the length
// of the change and the overshoot test along the direction of travel.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime);
inline Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime) {
    return smoothDamp(current, target, velocity, smoothTime, infinity, deltaTime);
}
} // namespace vl::math
