#pragma once
// 4-D vector: homogeneous points and shader parameters.
#include "engine/math/Scalar.h"
#include "engine/math/Vec3.h"

#include <cmath>

namespace vl {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;

    static constexpr Vec4 zero() { return {0, 0, 0, 0}; }
    static constexpr Vec4 one() { return {1, 1, 1, 1}; }
    static constexpr Vec4 fromVec3(Vec3 v, float w = 0) { return {v.x, v.y, v.z, w}; }
    constexpr Vec3 xyz() const { return {x, y, z}; }

    // Index 0..2 are x, y, z; any other index reads w (no out-of-bounds access).
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    constexpr float lengthSquared() const { return x * x + y * y + z * z + w * w; }
    float length() const { return std::sqrt(lengthSquared()); }
    // Unit vector in the same direction, or zero when the length is below 1e-5.
    Vec4 normalized() const;
    void normalize() { *this = normalized(); }

    constexpr Vec4& operator+=(Vec4 o) {
        x += o.x, y += o.y, z += o.z, w += o.w;
        return *this;
    }
    constexpr Vec4& operator-=(Vec4 o) {
        x -= o.x, y -= o.y, z -= o.z, w -= o.w;
        return *this;
    }
    constexpr Vec4& operator*=(float s) {
        x *= s, y *= s, z *= s, w *= s;
        return *this;
    }
    constexpr Vec4& operator/=(float s) {
        x /= s, y /= s, z /= s, w /= s;
        return *this;
    }
};

constexpr Vec4 operator+(Vec4 a, Vec4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vec4 operator-(Vec4 a, Vec4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vec4 operator-(Vec4 a) {
    return {-a.x, -a.y, -a.z, -a.w};
}
constexpr Vec4 operator*(Vec4 a, float s) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
constexpr Vec4 operator*(float s, Vec4 a) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
constexpr Vec4 operator/(Vec4 a, float s) {
    return {a.x / s, a.y / s, a.z / s, a.w / s};
}
constexpr bool operator==(Vec4 a, Vec4 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(Vec4 a, Vec4 b) {
    return !(a == b);
}
// Equal within the engine's tolerance: the squared length of the difference is below
// math::vectorToleranceSquared. Never true when either holds a NaN.
constexpr bool nearlyEqual(Vec4 a, Vec4 b) {
    return (a - b).lengthSquared() < math::vectorToleranceSquared;
}

constexpr float dot(Vec4 a, Vec4 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline float distance(Vec4 a, Vec4 b) {
    return (b - a).length();
}
constexpr Vec4 lerpUnclamped(Vec4 a, Vec4 b, float t) {
    return a + (b - a) * t;
}
constexpr Vec4 lerp(Vec4 a, Vec4 b, float t) {
    return lerpUnclamped(a, b, math::clamp01(t));
}
constexpr Vec4 scale(Vec4 a, Vec4 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}
constexpr Vec4 min(Vec4 a, Vec4 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z, a.w < b.w ? a.w : b.w};
}
constexpr Vec4 max(Vec4 a, Vec4 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z, a.w > b.w ? a.w : b.w};
}
Vec4 moveTowards(Vec4 current, Vec4 target, float maxDelta);
// The part of v along onNormal; zero for a zero normal.
Vec4 project(Vec4 v, Vec4 onNormal);

} // namespace vl
