#pragma once
// 2-D vector: x right, y up.
#include "engine/math/Scalar.h"

#include <cmath>

namespace vl {

struct Vec2 {
    float x = 0, y = 0;

    static constexpr Vec2 zero() { return {0, 0}; }
    static constexpr Vec2 one() { return {1, 1}; }
    static constexpr Vec2 up() { return {0, 1}; }
    static constexpr Vec2 right() { return {1, 0}; }

    // Index 0 is x; any other index reads y (no out-of-bounds access).
    constexpr float& operator[](int i) { return i == 0 ? x : y; }
    constexpr float operator[](int i) const { return i == 0 ? x : y; }

    constexpr float lengthSquared() const { return x * x + y * y; }
    float length() const { return std::sqrt(lengthSquared()); }
    // Unit vector in the same direction, or zero when the length is below 1e-5.
    Vec2 normalized() const;
    void normalize() { *this = normalized(); }

    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x, y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x, y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s, y *= s;
        return *this;
    }
    constexpr Vec2& operator/=(float s) {
        x /= s, y /= s;
        return *this;
    }
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vec2 operator-(Vec2 a) {
    return {-a.x, -a.y};
}
constexpr Vec2 operator*(Vec2 a, float s) {
    return {a.x * s, a.y * s};
}
constexpr Vec2 operator*(float s, Vec2 a) {
    return {a.x * s, a.y * s};
}
constexpr Vec2 operator/(Vec2 a, float s) {
    return {a.x / s, a.y / s};
}
constexpr bool operator==(Vec2 a, Vec2 b) {
    return a.x == b.x && a.y == b.y;
}
constexpr bool operator!=(Vec2 a, Vec2 b) {
    return !(a == b);
}
// Equal within the engine's tolerance: the squared length of the difference is below
// math::vectorToleranceSquared. Never true when either holds a NaN.
constexpr bool nearlyEqual(Vec2 a, Vec2 b) {
    return (a - b).lengthSquared() < math::vectorToleranceSquared;
}

constexpr float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
// z of the 3-D cross product: positive when b is counter-clockwise from a.
constexpr float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
inline float distance(Vec2 a, Vec2 b) {
    return (b - a).length();
}
constexpr Vec2 lerpUnclamped(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}
constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return lerpUnclamped(a, b, math::clamp01(t));
}
constexpr Vec2 scale(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
constexpr Vec2 min(Vec2 a, Vec2 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
}
constexpr Vec2 max(Vec2 a, Vec2 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
}
Vec2 moveTowards(Vec2 current, Vec2 target, float maxDelta);
// normal is expected to be unit length.
constexpr Vec2 reflect(Vec2 dir, Vec2 normal) {
    return dir - 2.0f * dot(normal, dir) * normal;
}
// Unsigned angle in degrees, 0..180; 0 when either vector is zero.
float angle(Vec2 a, Vec2 b);
// Angle from `from` to `to`, positive counter-clockwise, in -180..180.
float signedAngle(Vec2 from, Vec2 to);
// v shortened to at most maxLength.
Vec2 clampLength(Vec2 v, float maxLength);

} // namespace vl
