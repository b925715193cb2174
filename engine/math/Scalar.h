#pragma once
// Scalar helpers shared by the whole engine: clamping, interpolation, angle arithmetic,
// rounding and the critically damped spring. Angles are in degrees.
#include <cmath>
#include <limits>

namespace vl::math {

inline constexpr float pi = 3.14159265358979323846f;
inline constexpr float deg2rad = pi / 180.0f;
inline constexpr float rad2deg = 180.0f / pi;
// The smallest positive (denormal) float; `approximately` scales it to get its absolute floor.
inline constexpr float epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float infinity = std::numeric_limits<float>::infinity();
// Vectors and colours closer than this squared distance count as equal (nearlyEqual).
inline constexpr float vectorToleranceSquared = 9.9999994e-11f;

// Branches instead of std::clamp so that lo > hi is not undefined behaviour (gives hi).
constexpr float clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// NaN maps to 0 so a bad weight never poisons an interpolation.
constexpr float clamp01(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

constexpr float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float lerp(float a, float b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}
// Where v lies between a and b, clamped to 0..1; 0 when a == b.
constexpr float inverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : clamp01((v - a) / (b - a));
}

// 1 for zero and positive values (and -0), -1 for negative ones.
constexpr float sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}

// Moves current toward target by at most maxDelta, never past it.
float moveTowards(float current, float target, float maxDelta);
// t wrapped into [0, length); a length <= 0 gives 0.
float repeat(float t, float length);
// t bounced back and forth between 0 and length.
float pingPong(float t, float length);
// Shortest signed difference from current to target, in (-180, 180].
float deltaAngle(float current, float target);
// Like moveTowards, but goes the short way round and lands exactly on target.
float moveTowardsAngle(float current, float target, float maxDelta);
// Like lerp, but goes the short way round the circle.
float lerpAngle(float a, float b, float t);

// True when a and b differ by less than a millionth of the larger magnitude (or a tiny floor).
bool approximately(float a, float b);

// Round half to even: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2. NaN stays NaN.
float roundHalfEven(float v);
// Integer conversions clamp to the int range and map NaN to 0 (never undefined behaviour).
int roundToInt(float v);
int floorToInt(float v);
int ceilToInt(float v);

// Hermite ease between from and to for t in 0..1 (t clamped).
float smoothStep(float from, float to, float t);

// Critically damped spring toward target. velocity is the caller's state between calls;
// smoothTime is roughly the time to reach the target; the change per call is limited to
// maxSpeed * smoothTime; deltaTime <= 0 leaves everything unchanged.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
inline float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    return smoothDamp(current, target, velocity, smoothTime, infinity, deltaTime);
}
// smoothDamp for angles in degrees: heads for the nearest equivalent of target.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime);
inline float smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                             float deltaTime) {
    return smoothDampAngle(current, target, velocity, smoothTime, infinity, deltaTime);
}

} // namespace vl::math
