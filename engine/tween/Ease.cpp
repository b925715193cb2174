/*
 * Maps progress to eased progress with one formula per curve. ease() settles both ends first, then
 * switches on the curve; the power, bounce and elastic families share the helpers above it. Most
 * in-out curves squeeze the in curve into the first half and the out curve into the second,
 * meeting at 0.5. Nothing is stored between calls.
 */
#include "engine/tween/Ease.h"

#include "engine/math/Scalar.h"

#include <cmath>

namespace vl {
namespace {

constexpr float twoPi = 2 * math::pi;

// Four parabolas of the same steepness. As 2.75 squared is 7.5625, the first reaches 1 at t =
// 1/2.75; the others dip to 0.75, 0.9375 and 0.984375 and meet at 1, so the curve has no jumps.
float outBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float power(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i)
        r *= t;
    return r;
}

float inPow(float t, int n) {
    return power(t, n);
}
float outPow(float t, int n) {
    return 1 - power(1 - t, n);
}
float inOutPow(float t, int n) {
    // Both halves meet at 0.5. With n = 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    return t < 0.5f ? 0.5f * power(2 * t, n) : 1 - 0.5f * power(2 - 2 * t, n);
}

// The phase shift that makes an elastic start at 0 for amplitude a and period p.
void elasticShape(float& a, float p, float& s) {
    // asin(1 / a) has no real value for a below 1, so a is raised to 1, where the shift is a
    // quarter period.
    if (a < 1) {
        a = 1;
        s = p / 4;
    } else {
        // For a = 1.70158 and p = 0.3 this is about 0.03.
        s = p / twoPi * std::asin(1 / a);
    }
}

} // namespace

float ease(Ease e, float t, float overshoot, float period) {
    // Exact ends matter: InExpo would give 1/1024 at 0, and the circle curves would take the root
    // of a negative number outside 0..1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (e) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * math::pi / 2);
    case Ease::OutSine:
        return std::sin(t * math::pi / 2);
    case Ease::InOutSine:
        return -0.5f * (std::cos(math::pi * t) - 1);
    case Ease::InQuad:
        return inPow(t, 2);
    case Ease::OutQuad:
        return outPow(t, 2);
    case Ease::InOutQuad:
        return inOutPow(t, 2);
    case Ease::InCubic:
        return inPow(t, 3);
    case Ease::OutCubic:
        return outPow(t, 3);
    case Ease::InOutCubic:
        return inOutPow(t, 3);
    case Ease::InQuart:
        return inPow(t, 4);
    case Ease::OutQuart:
        return outPow(t, 4);
    case Ease::InOutQuart:
        return inOutPow(t, 4);
    case Ease::InQuint:
        return inPow(t, 5);
    case Ease::OutQuint:
        return outPow(t, 5);
    case Ease::InOutQuint:
        return inOutPow(t, 5);
    case Ease::InExpo:
        return std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo:
        return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
        return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10) : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
    case Ease::InCirc:
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return t < 0.5f ? 0.5f * (1 - std::sqrt(1 - 4 * t * t))
                        : 0.5f * (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1);
    case Ease::InBack:
        // Negative until t reaches overshoot / (overshoot + 1), about 0.63 by default; t = 0.5
        // gives about -0.088.
        return t * t * ((overshoot + 1) * t - overshoot);
    case Ease::OutBack: {
        const float u = t - 1;
        return u * u * ((overshoot + 1) * u + overshoot) + 1;
    }
    case Ease::InOutBack: {
        const float s = overshoot * 1.525f;
        float u = t * 2;
        if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
        u -= 2;
        return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    case Ease::InElastic: {
        const float p = period > 0 ? period : 0.3f;
        // The overshoot argument is the amplitude here, copied because elasticShape() may raise
        // it.
        float a = overshoot, s = 0;
        elasticShape(a, p, s);
        const float u = t - 1;
        return -(a * std::pow(2.0f, 10 * u) * std::sin((u - s) * twoPi / p));
    }
    case Ease::OutElastic: {
        const float p = period > 0 ? period : 0.3f;
        float a = overshoot, s = 0;
        elasticShape(a, p, s);
        return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * twoPi / p) + 1;
    }
    case Ease::InOutElastic: {
        const float p = period > 0 ? period : 0.45f;
        float a = overshoot, s = 0;
        elasticShape(a, p, s);
        // u runs from -1 to 1. At u = 0 the sine is -1 / a, so both branches give 0.5 and the
        // halves join.
        const float u = t * 2 - 1;
        if (u < 0) return -0.5f * (a * std::pow(2.0f, 10 * u) * std::sin((u - s) * twoPi / p));
        return a * std::pow(2.0f, -10 * u) * std::sin((u - s) * twoPi / p) * 0.5f + 1;
    }
    case Ease::InBounce:
        // The out curve turned round: t = 0.5 gives 1 - 0.765625 = 0.234375.
        return 1 - outBounce(1 - t);
    case Ease::OutBounce:
        return outBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1 - outBounce(1 - 2 * t)) * 0.5f : outBounce(2 * t - 1) * 0.5f + 0.5f;
    }
    // Reached only by a value outside the enum, which is treated as linear.
    return t;
}

const char* easeName(Ease e) {
    // Indexed by the enum's value, so the order must match Ease exactly.
    static constexpr const char* names[] = {
        "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
        "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
        "InBounce",  "OutBounce",  "InOutBounce"};
    // The unsigned cast turns a negative value into a huge one, so one comparison covers both
    // ends.
    const auto i = static_cast<std::size_t>(e);
    return i < sizeof(names) / sizeof(names[0]) ? names[i] : "?";
}

} // namespace vl
