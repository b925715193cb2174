#include "engine/math/Curve.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vl;

namespace {

// The cubic Hermite basis, written out independently of the curve code.
float hermite(float p0, float m0, float p1, float m1, float s) {
    return (2 * s * s * s - 3 * s * s + 1) * p0 + (s * s * s - 2 * s * s + s) * m0 +
           (-2 * s * s * s + 3 * s * s) * p1 + (s * s * s - s * s) * m1;
}

TEST(Curve, LinearPassesThroughMidpointsAndHoldsPastEnds) {
    const Curve c = Curve::linear(1, 10, 3, 20);
    struct Case {
        float t, v;
    };
    const Case cases[] = {{1, 10},    {1.5f, 12.5f}, {2, 15},     {2.5f, 17.5f}, {3, 20},
                          {-100, 10}, {0.99f, 10},   {3.01f, 20}, {1e9f, 20}};
    for (const Case& k : cases)
        EXPECT_NEAR(c.evaluate(k.t), k.v, 1e-5f) << k.t;
    EXPECT_EQ(c.keys()[0].outTangent, 5.0f);
    EXPECT_EQ(c.keys()[1].inTangent, 5.0f);
}

TEST(Curve, EmptySingleAndConstant) {
    EXPECT_EQ(Curve{}.evaluate(3), 0.0f);
    const Curve single{{2, 7, 5, 5}};
    EXPECT_EQ(single.evaluate(-1), 7.0f);
    EXPECT_EQ(single.evaluate(2), 7.0f);
    EXPECT_EQ(single.evaluate(9), 7.0f);
    const Curve flat = Curve::constant(0, 4, 3);
    for (float t : {-1.0f, 0.0f, 1.3f, 4.0f, 8.0f})
        EXPECT_EQ(flat.evaluate(t), 3.0f);
    EXPECT_EQ(single.evaluate(std::numeric_limits<float>::quiet_NaN()), 7.0f);
}

TEST(Curve, HermiteUsesOutTangentLeftAndInTangentRightScaledBySpan) {
    // Tangents differ on each side of each key so using the wrong one shows.
    const Curve c{{0, 1, 99, 2}, {2, 5, -1, 99}};
    // Worked by hand at t = 0.5 (s = 0.25, span 2): 0.84375 + 0.5625 + 0.78125 + 0.09375.
    EXPECT_NEAR(c.evaluate(0.5f), 2.28125f, 1e-5f);
    for (float t : {0.1f, 0.7f, 1.0f, 1.6f, 1.95f})
        EXPECT_NEAR(c.evaluate(t), hermite(1, 2 * 2.0f, 5, 2 * -1.0f, t / 2), 1e-5f) << t;
    // The slope leaving each end matches the tangent (in value per unit time).
    const float h = 1e-3f;
    EXPECT_NEAR((c.evaluate(h) - c.evaluate(0)) / h, 2.0f, 1e-2f);
    EXPECT_NEAR((c.evaluate(2) - c.evaluate(2 - h)) / h, -1.0f, 1e-2f);
}

TEST(Curve, FindsTheRightSegmentAmongMany) {
    Curve c;
    // Added out of order; each segment is a straight line because tangents equal the slopes.
    c.addKey(Keyframe{4, 0, -2, -2});
    c.addKey(Keyframe{0, 0, 1, 1});
    c.addKey(Keyframe{2, 2, 0, 0});
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c.keys()[0].time, 0.0f);
    EXPECT_EQ(c.keys()[1].time, 2.0f);
    EXPECT_EQ(c.keys()[2].time, 4.0f);
    EXPECT_NEAR(c.evaluate(1), hermite(0, 2, 2, 0, 0.5f), 1e-5f);
    EXPECT_NEAR(c.evaluate(3), hermite(2, 0, 0, -4, 0.5f), 1e-5f);
}

TEST(Curve, KeysStaySortedAndEqualTimesMakeAStep) {
    Curve c{{2, 5}, {0, 0}};
    EXPECT_EQ(c.keys()[0].time, 0.0f);
    EXPECT_EQ(c.addKey(1, 0), 1u);
    EXPECT_EQ(c.addKey(1, 5), 2u); // after the existing key at the same time
    EXPECT_EQ(c.addKey(-1, 0), 0u);
    for (std::size_t i = 1; i < c.size(); ++i)
        EXPECT_LE(c.keys()[i - 1].time, c.keys()[i].time);
    EXPECT_NEAR(c.evaluate(0.999f), 0.0f, 1e-5f);
    EXPECT_EQ(c.evaluate(1), 5.0f);
    EXPECT_EQ(c.evaluate(1.5f), 5.0f);
}

TEST(Curve, EaseInOutIsFlatAtTheEnds) {
    const Curve c = Curve::easeInOut(0, 0, 1, 10);
    EXPECT_NEAR(c.evaluate(0.5f), 5.0f, 1e-5f);
    EXPECT_NEAR(c.evaluate(0.01f), 10 * (3 * 1e-4f - 2 * 1e-6f), 1e-5f); // smoothstep shape
    EXPECT_LT(c.evaluate(0.25f), 2.5f);
    EXPECT_GT(c.evaluate(0.75f), 7.5f);
}

TEST(Curve, SmoothTangentsFollowTheNeighbours) {
    // Keys on a straight line become exactly that line.
    Curve line{{0, 1}, {1, 3}, {3, 7}};
    line.smoothTangents();
    for (float t : {0.25f, 0.5f, 2.0f, 2.9f})
        EXPECT_NEAR(line.evaluate(t), 1 + 2 * t, 1e-5f) << t;
    // A peak gets a flat tangent at the top.
    Curve peak{{0, 0}, {1, 1}, {2, 0}};
    peak.smoothTangents();
    EXPECT_EQ(peak.keys()[1].inTangent, 0.0f);
    EXPECT_EQ(peak.keys()[1].outTangent, 0.0f);
    EXPECT_EQ(peak.keys()[0].outTangent, 1.0f);
    EXPECT_EQ(peak.keys()[2].inTangent, -1.0f);
}

TEST(Curve, CopiesAreIndependent) {
    Curve a = Curve::linear(0, 0, 1, 1);
    Curve b = a;
    b.addKey(0.5f, 10);
    EXPECT_EQ(a.size(), 2u);
    EXPECT_NEAR(a.evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_EQ(b.evaluate(0.5f), 10.0f);
}

} // namespace
