// Ease values at chosen points against the textbook formulas, written here in their plain
// closed forms (not the engine's code paths).
#include "engine/tween/Ease.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace vl {
namespace {

constexpr double pi = 3.14159265358979323846;

double outBounce(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return n * (t - 1.5 / d) * (t - 1.5 / d) + 0.75;
    if (t < 2.5 / d) return n * (t - 2.25 / d) * (t - 2.25 / d) + 0.9375;
    return n * (t - 2.625 / d) * (t - 2.625 / d) + 0.984375;
}

struct Formula {
    Ease ease;
    std::function<double(double)> f;
};

// The overshoot of the back eases, used again as the amplitude of the elastic ones; s2 is the
// larger overshoot, about 2.595, for the two-sided back ease.
const double s = 1.70158;
const double s2 = s * 1.525;
// amplitude 1.70158 >= 1: phase shift from asin(1 / a)
double elasticShift(double p) {
    // The shift makes the sine equal -1 / s where the wave is anchored, so amplitude times sine is
    // exactly -1 there. For OutElastic at t = 0 that gives -1 + 1 = 0.
    return p / (2 * pi) * std::asin(1 / s);
}

// The first two tests walk this table, so an ease without a row here is not checked by them.
const Formula formulas[] = {
    {Ease::Linear, [](double t) { return t; }},
    {Ease::InSine, [](double t) { return 1 - std::cos(t * pi / 2); }},
    {Ease::OutSine, [](double t) { return std::sin(t * pi / 2); }},
    {Ease::InOutSine, [](double t) { return (1 - std::cos(pi * t)) / 2; }},
    {Ease::InQuad, [](double t) { return t * t; }},
    {Ease::OutQuad, [](double t) { return t * (2 - t); }},
    {Ease::InOutQuad, [](double t) { return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t; }},
    {Ease::InCubic, [](double t) { return t * t * t; }},
    {Ease::OutCubic, [](double t) { return std::pow(t - 1, 3) + 1; }},
    {Ease::InOutCubic,
     [](double t) { return t < 0.5 ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1; }},
    {Ease::InQuart, [](double t) { return std::pow(t, 4); }},
    {Ease::OutQuart, [](double t) { return 1 - std::pow(t - 1, 4); }},
    {Ease::InOutQuart, [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - 8 * std::pow(t - 1, 4); }},
    {Ease::InQuint, [](double t) { return std::pow(t, 5); }},
    {Ease::OutQuint, [](double t) { return 1 + std::pow(t - 1, 5); }},
    {Ease::InOutQuint, [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 1 + 16 * std::pow(t - 1, 5); }},
    {Ease::InExpo, [](double t) { return std::pow(2, 10 * (t - 1)); }},
    {Ease::OutExpo, [](double t) { return 1 - std::pow(2, -10 * t); }},
    {Ease::InOutExpo,
     [](double t) { return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2; }},
    {Ease::InCirc, [](double t) { return 1 - std::sqrt(1 - t * t); }},
    {Ease::OutCirc, [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
    {Ease::InOutCirc,
     [](double t) {
         return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                        : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
     }},
    {Ease::InBack, [](double t) { return (s + 1) * t * t * t - s * t * t; }},
    {Ease::OutBack, [](double t) { return 1 + (s + 1) * std::pow(t - 1, 3) + s * std::pow(t - 1, 2); }},
    {Ease::InOutBack,
     [](double t) {
         // The halves meet at 0.5: with t = 0.5 the second one gives (1 * (-(s2 + 1) + s2) + 2) /
         // 2 = 0.5.
         return t < 0.5 ? (std::pow(2 * t, 2) * ((s2 + 1) * 2 * t - s2)) / 2
                        : (std::pow(2 * t - 2, 2) * ((s2 + 1) * (2 * t - 2) + s2) + 2) / 2;
     }},
    {Ease::InElastic,
     [](double t) {
         const double p = 0.3;
         // Mirrors OutElastic: at t = 1 the sine is -1 / s, and times -s that gives 1.
         return -s * std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - elasticShift(p)) * 2 * pi / p);
     }},
    {Ease::OutElastic,
     [](double t) {
         const double p = 0.3;
         return s * std::pow(2, -10 * t) * std::sin((t - elasticShift(p)) * 2 * pi / p) + 1;
     }},
    {Ease::InOutElastic,
     [](double t) {
         // u runs from -1 to 1 and is 0 at the middle, where wave is -1, so the second branch
         // gives -0.5 + 1 = 0.5.
         const double p = 0.45, u = 2 * t - 1;
         const double wave = s * std::sin((u - elasticShift(p)) * 2 * pi / p);
         return t < 0.5 ? -0.5 * std::pow(2, 10 * u) * wave : 0.5 * std::pow(2, -10 * u) * wave + 1;
     }},
    {Ease::InBounce, [](double t) { return 1 - outBounce(1 - t); }},
    {Ease::OutBounce, [](double t) { return outBounce(t); }},
    {Ease::InOutBounce,
     [](double t) { return t < 0.5 ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2; }},
};

TEST(Eases, MatchTheirFormulasAtChosenPoints) {
    for (const auto& f : formulas)
        for (double t : {0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9}) {
            const double expected = f.f(t);
            // The engine gets t rounded to float while the formula uses the double, hence a
            // tolerance instead of equality.
            EXPECT_NEAR(ease(f.ease, static_cast<float>(t)), expected, 2e-5)
                << easeName(f.ease) << " at " << t;
        }
}

// Equality is exact here because some formulas miss the end points: InExpo at 0 gives 2^-10, about
// 0.001, yet the ease must return 0.
TEST(Eases, StartAtZeroEndAtOneAndClampOutsideTheRange) {
    for (const auto& f : formulas) {
        EXPECT_EQ(ease(f.ease, 0), 0) << easeName(f.ease);
        EXPECT_EQ(ease(f.ease, 1), 1) << easeName(f.ease);
        EXPECT_EQ(ease(f.ease, -0.5f), 0) << easeName(f.ease);
        EXPECT_EQ(ease(f.ease, 2), 1) << easeName(f.ease);
    }
}

TEST(Eases, OvershootAndPeriodChangeTheShape) {
    // out-back peaks above 1 by an amount that grows with the overshoot
    float peakDefault = 0, peakStrong = 0;
    for (int i = 1; i < 100; ++i) {
        peakDefault = std::max(peakDefault, ease(Ease::OutBack, i / 100.0f));
        peakStrong = std::max(peakStrong, ease(Ease::OutBack, i / 100.0f, 3));
    }
    EXPECT_NEAR(peakDefault, 1.1f, 0.01f); // the classic 10% overshoot
    EXPECT_GT(peakStrong, peakDefault);
    // With overshoot 0 the formula (s + 1) * t^3 - s * t^2 shrinks to t^3, and 0.5^3 = 0.125 is
    // exact in float.
    EXPECT_EQ(ease(Ease::InBack, 0.5f, 0), 0.125f); // no overshoot: a cubic
    // a longer period rings more slowly: the first crossing of 1 comes later
    auto firstCross = [](float period) {
        // Returns the first thousandth at which the ease reaches 1, or 1000 if it does not. With
        // amplitude 1 the phase shift is a quarter of the period, so the crossings are expected
        // near 0.075 and 0.15.
        for (int i = 1; i < 1000; ++i)
            if (ease(Ease::OutElastic, i / 1000.0f, 1, period) >= 1) return i;
        return 1000;
    };
    EXPECT_LT(firstCross(0.3f), firstCross(0.6f));
    // amplitudes below 1 count as 1
    EXPECT_EQ(ease(Ease::OutElastic, 0.3f, 0.2f), ease(Ease::OutElastic, 0.3f, 1));
}

} // namespace
} // namespace vl
