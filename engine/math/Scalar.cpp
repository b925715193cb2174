/*
 * Implements the non-inline scalar helpers: stepping, wrapping, angle arithmetic, rounding and a
 * damped spring. The angle functions rest on one chain: repeat wraps a difference into one turn,
 * deltaAngle turns that into a signed short way round, and the step, blend and spring variants add
 * it to current. They therefore work on an unwrapped line, and their results can leave 0..360. The
 * integer conversions round in float first and then pass through one saturating cast. Nothing is
 * stored here; the spring's velocity lives with the caller.
 */
#include "engine/math/Scalar.h"

#include <algorithm>
#include <climits>

namespace vl::math {

namespace {
// Float to int without undefined behaviour: out-of-range values saturate, NaN gives 0.
int saturatingInt(float v) {
    // NaN fails both range tests below, so it has to be caught before the cast, which is undefined
    // for it.
    if (!(v == v)) return 0;
    // INT_MAX is not representable as a float; 2^31 is, and anything at or above it saturates.
    if (v >= 2147483648.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}
} // namespace

float moveTowards(float current, float target, float maxDelta) {
    // Returning target itself makes arrival exact, with no rounding left over. A negative maxDelta
    // never passes this test, so the value moves away from target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

float repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    // floor rounds down, so negative input wraps upward: t = -30 with length 360 gives -30 + 360 =
    // 330.
    const float r = t - std::floor(t / length) * length;
    // Rounding can land exactly on length (e.g. a tiny negative t); that is 0 on the circle.
    if (r >= length) return 0.0f;
    return r < 0.0f ? 0.0f : r;
}

float pingPong(float t, float length) {
    const float r = repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}

float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20; exactly 180 stays positive.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    const float d = deltaAngle(current, target);
    // Within reach the caller's target comes back as given, so 350 towards 10 by 30 gives 10,
    // while a step of 15 gives 365.
    if (-maxDelta < d && d < maxDelta) return target;
    return moveTowards(current, current + d, maxDelta);
}

float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

bool approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, epsilon * 8.0f);
}

float roundHalfEven(float v) {
    if (!std::isfinite(v)) return v;
    const float lower = std::floor(v);
    const float frac = v - lower; // exact for floats: both share the exponent range
    if (frac < 0.5f) return lower;
    if (frac > 0.5f) return lower + 1.0f;
    // Only exact ties get here: -2.5 has lower -3, which is odd, so the result is -2.
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

int roundToInt(float v) {
    return saturatingInt(roundHalfEven(v));
}
int floorToInt(float v) {
    return saturatingInt(std::floor(v));
}
int ceilToInt(float v) {
    return saturatingInt(std::ceil(v));
}

float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A rational approximation of exp(-x), which stays between 0 and 1 for positive x, so long
    // time steps remain stable.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
    const float originalTarget = target;
    const float change = clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the real target: stop on it instead.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        // Clearing the velocity keeps the next call from carrying the value past the target.
        velocity = 0.0f;
    }
    return output;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    target = current + deltaAngle(current, target);
    return smoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

} // namespace vl::math
