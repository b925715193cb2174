/*
 * Pins down the scalar helpers in vl::math by comparing their results with literal expected
 * values. The table-driven tests loop over a local array of cases and stream the input into the
 * failure message, so that a failing row can be told from its neighbours. Exact comparison is used
 * where a result must be hit precisely, as with clamps and integer conversions, and EXPECT_NEAR
 * where rounding is tolerated. The tests share only a NaN constant, so they can run in any order.
 */
#include "engine/math/Scalar.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace vl::math;

namespace {

// NaN compares unequal even to itself, so the tests that feed it in expect an ordinary number
// back.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Scalar, ClampAndClamp01) {
    // Every ordering comparison with NaN is false, so a clamp made of two plain comparisons would
    // hand the NaN through.
    EXPECT_EQ(clamp01(kNaN), 0.0f);
    EXPECT_EQ(clamp01(-0.5f), 0.0f);
    EXPECT_EQ(clamp01(0.25f), 0.25f);
    EXPECT_EQ(clamp01(7.0f), 1.0f);
    EXPECT_EQ(clamp(5.0f, 1.0f, 3.0f), 3.0f);
    EXPECT_EQ(clamp(-5, 1, 3), 1);
    // A lerp weight that went NaN must not poison the result.
    EXPECT_EQ(lerp(2.0f, 4.0f, kNaN), 2.0f);
}

TEST(Scalar, SignOfZeroIsPositive) {
    EXPECT_EQ(sign(0.0f), 1.0f);
    // -0.0f compares equal to 0.0f; a version that read the sign bit would give -1 here.
    EXPECT_EQ(sign(-0.0f), 1.0f);
    EXPECT_EQ(sign(3.0f), 1.0f);
    EXPECT_EQ(sign(-1e-30f), -1.0f);
}

TEST(Scalar, LerpAndInverseLerp) {
    EXPECT_EQ(lerp(10.0f, 20.0f, 0.25f), 12.5f);
    EXPECT_EQ(lerp(10.0f, 20.0f, 2.0f), 20.0f);
    EXPECT_EQ(lerp(10.0f, 20.0f, -1.0f), 10.0f);
    // The unclamped form runs on past the end, 10 + 2 * 10 = 30, where lerp above stops at 20.
    EXPECT_EQ(lerpUnclamped(10.0f, 20.0f, 2.0f), 30.0f);
    EXPECT_EQ(inverseLerp(10.0f, 20.0f, 12.5f), 0.25f);
    // Reversed ends still count from the first to the second: (12.5 - 20) / (10 - 20) = 0.75.
    EXPECT_EQ(inverseLerp(20.0f, 10.0f, 12.5f), 0.75f);
    EXPECT_EQ(inverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
    // Equal ends would mean 0 / 0; the agreed answer is 0.
    EXPECT_EQ(inverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
}

TEST(Scalar, RoundHalfEvenTable) {
    struct Case {
        float in, out;
    };
    // Ties go to the even neighbour, so 1.5 and 2.5 both give 2. The last rows catch the shortcut
    // floor(x + 0.5): in float, 0.49999997 + 0.5 rounds up to 1, and 8388609 + 0.5 rounds to
    // 8388610.
    const Case cases[] = {{0.5f, 0},       {1.5f, 2},
                          {2.5f, 2},       {3.5f, 4},
                          {-0.5f, 0},      {-1.5f, -2},
                          {-2.5f, -2},     {2.4f, 2},
                          {2.6f, 3},       {-2.6f, -3},
                          {0.0f, 0},       {7.0f, 7},
                          {1e9f, 1e9f},    {8388609.0f, 8388609.0f},
                          {0.49999997f, 0}};
    for (const Case& c : cases) {
        // A result of -0 for the -0.5 row passes as well, since it compares equal to 0.
        EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
        EXPECT_EQ(roundToInt(c.in), static_cast<int>(c.out)) << c.in;
    }
}

TEST(Scalar, IntConversionsNeverOverflow) {
    // A plain cast cuts toward zero and would give -1.
    EXPECT_EQ(floorToInt(-1.5f), -2);
    EXPECT_EQ(ceilToInt(-1.5f), -1);
    EXPECT_EQ(floorToInt(2.0f), 2);
    EXPECT_EQ(ceilToInt(2.0001f), 3);
    // Converting NaN or an out-of-range float to int is undefined in C++, so NaN must become 0 and
    // values that are too large must stop at the int limits.
    EXPECT_EQ(floorToInt(kNaN), 0);
    EXPECT_EQ(roundToInt(kNaN), 0);
    EXPECT_EQ(ceilToInt(1e20f), INT_MAX);
    EXPECT_EQ(floorToInt(-1e20f), INT_MIN);
    EXPECT_EQ(roundToInt(std::numeric_limits<float>::infinity()), INT_MAX);
}

TEST(Scalar, DeltaAngleTable) {
    struct Case {
        float current, target, delta;
    };
    // Results lie above -180 and up to +180, so a half turn is reported as +180 even from 0 to
    // -180. Whole turns drop out: 1080.5 is three turns and half a degree, which leaves -0.5.
    const Case cases[] = {{0, 90, 90},   {0, 270, -90},  {350, 10, 20},      {10, 350, -20}, {0, 180, 180},
                          {180, 0, 180}, {0, -180, 180}, {720, 30, 30},      {-30, 30, 60},  {45, 45, 0},
                          {0, 540, 180}, {90, -90, 180}, {1080.5f, 0, -0.5f}};
    for (const Case& c : cases)
        EXPECT_NEAR(deltaAngle(c.current, c.target), c.delta, 1e-4f) << c.current << " -> " << c.target;
}

TEST(Scalar, RepeatTable) {
    struct Case {
        float t, length, out;
    };
    // Results lie in [0, length) for negative t too: -4.5 goes up by two lengths of 3 to 1.5,
    // where std::fmod would give -1.5. A zero or negative length gives 0.
    const Case cases[] = {{0, 3, 0},
                          {1, 3, 1},
                          {3, 3, 0},
                          {4.5f, 3, 1.5f},
                          {-1, 3, 2},
                          {-3, 3, 0},
                          {-4.5f, 3, 1.5f},
                          {370, 360, 10},
                          {-10, 360, 350},
                          // A tiny negative value rounds to the length itself; that is 0 on the circle.
                          {-1e-8f, 360, 0},
                          {5, 0, 0},
                          {5, -2, 0}};
    for (const Case& c : cases) {
        const float r = repeat(c.t, c.length);
        EXPECT_NEAR(r, c.out, 1e-4f) << c.t << " mod " << c.length;
        // The tolerance above would accept a value slightly below 0; these bounds do not. With a
        // length of 0 or less no value could meet both, hence the guard.
        if (c.length > 0) {
            EXPECT_GE(r, 0.0f);
            EXPECT_LT(r, c.length);
        }
    }
}

TEST(Scalar, PingPongTable) {
    struct Case {
        float t, length, out;
    };
    // One full cycle is twice the length. With length 2, t = 6.5 is 2.5 into the second cycle and
    // folds back to 4 - 2.5 = 1.5.
    const Case cases[] = {{0, 2, 0}, {1, 2, 1},  {2, 2, 2},       {3, 2, 1},      {4, 2, 0},
                          {5, 2, 1}, {-1, 2, 1}, {2.5f, 2, 1.5f}, {6.5f, 2, 1.5f}};
    for (const Case& c : cases)
        EXPECT_NEAR(pingPong(c.t, c.length), c.out, 1e-5f) << c.t;
}

TEST(Scalar, MoveTowardsStopsOnTarget) {
    EXPECT_EQ(moveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(moveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    // Only 1 is left of the way, so the step of 3 is cut short instead of reaching 12.
    EXPECT_EQ(moveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_EQ(moveTowards(10.0f, 10.0f, 3.0f), 10.0f);
}

TEST(Scalar, AngleHelpersTakeTheShortWay) {
    EXPECT_NEAR(moveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
    // The remaining 20 degrees fit into the step of 30, so the target comes back as it was given,
    // 10 and not 370.
    EXPECT_EQ(moveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f); // lands exactly on target
    EXPECT_NEAR(moveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f, 1e-4f);
    // Results are not wrapped into 0..360: halfway along the short way from 350 is 360, not 0.
    EXPECT_NEAR(lerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(lerpAngle(10.0f, 350.0f, 0.25f), 5.0f, 1e-4f);
    EXPECT_NEAR(lerpAngle(10.0f, 350.0f, 3.0f), -10.0f, 1e-4f); // t clamped
}

TEST(Scalar, ApproximatelyTable) {
    struct Case {
        float a, b;
        bool same;
    };
    // The tolerance grows with the values: a gap of 0.5 is equal at 1e6, while 1e-5 already
    // differs at 1. Near zero a tiny absolute floor remains, which accepts 1e-44 but not 1e-30.
    const Case cases[] = {{1.0f, 1.0f, true},        {1.0f, 1.0000005f, true},   {1.0f, 1.00001f, false},
                          {1e6f, 1e6f + 0.5f, true}, {1e6f, 1e6f + 2.0f, false}, {0.0f, 0.0f, true},
                          {0.0f, 1e-44f, true},      {0.0f, 1e-30f, false},      {-1.0f, 1.0f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(approximately(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST(Scalar, SmoothStepEasesBetweenEnds) {
    EXPECT_EQ(smoothStep(2.0f, 6.0f, 0.0f), 2.0f);
    EXPECT_EQ(smoothStep(2.0f, 6.0f, 1.0f), 6.0f);
    EXPECT_EQ(smoothStep(2.0f, 6.0f, 0.5f), 4.0f);
    EXPECT_NEAR(smoothStep(0.0f, 1.0f, 0.25f), 0.15625f, 1e-6f); // 3t^2 - 2t^3
    EXPECT_EQ(smoothStep(2.0f, 6.0f, 5.0f), 6.0f);
}

} // namespace
