#pragma once
// Linear RGBA colour with float channels (normally 0..1; values above 1 are allowed for HDR).
#include "engine/math/Scalar.h"

#include <cstdint>

namespace vl {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 1, 0, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
};

constexpr Color operator+(Color x, Color y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(Color x, Color y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
// Component-wise product (tinting).
constexpr Color operator*(Color x, Color y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
constexpr Color operator*(Color c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
constexpr Color operator*(float s, Color c) {
    return c * s;
}
constexpr bool operator==(Color x, Color y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(Color x, Color y) {
    return !(x == y);
}
// Equal within the engine's tolerance, over all four channels (see Vec4's nearlyEqual).
constexpr bool nearlyEqual(Color x, Color y) {
    const Color d = x - y;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < math::vectorToleranceSquared;
}

constexpr Color lerpUnclamped(Color x, Color y, float t) {
    return {math::lerpUnclamped(x.r, y.r, t), math::lerpUnclamped(x.g, y.g, t),
            math::lerpUnclamped(x.b, y.b, t), math::lerpUnclamped(x.a, y.a, t)};
}
// A channel as an 8-bit value (clamped to 0..1, rounded).
inline std::uint8_t toByte(float channel) {
    return static_cast<std::uint8_t>(math::clamp01(channel) * 255.0f + 0.5f);
}

// t clamped to 0..1.
constexpr Color lerp(Color x, Color y, float t) {
    return lerpUnclamped(x, y, math::clamp01(t));
}

} // namespace vl
