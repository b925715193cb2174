#include "engine/math/Noise.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using vl::math::perlinNoise;

namespace {

// Recorded once from this implementation; they pin the pattern so worlds regenerate the same.
const float kGolden[] = {0.595539451f, 0.51940918f, 0.590656161f};

TEST(Noise, StaysInUnitRangeAndUsesIt) {
    float lo = 1, hi = 0;
    for (int i = -200; i < 200; ++i)
        for (int j = -200; j < 200; ++j) {
            const float v = perlinNoise(i * 0.137f, j * 0.291f);
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    // A noise that is flat, or squashed into a narrow band, is not usable for terrain.
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.8f);
}

TEST(Noise, HalfOnLatticePointsAndContinuous) {
    for (float x : {0.0f, 1.0f, -3.0f, 255.0f, 1000.0f})
        for (float y : {0.0f, 7.0f, -12.0f})
            EXPECT_EQ(perlinNoise(x, y), 0.5f) << x << " " << y;
    // Small steps give small changes (no seams at cell borders).
    for (float x = -2; x < 2; x += 0.01f) {
        EXPECT_LT(std::fabs(perlinNoise(x, 0.3f) - perlinNoise(x + 1e-3f, 0.3f)), 0.01f) << x;
        EXPECT_LT(std::fabs(perlinNoise(0.7f, x) - perlinNoise(0.7f, x + 1e-3f)), 0.01f) << x;
    }
}

TEST(Noise, DeterministicAndPeriodic) {
    // Fixed values: a change here changes every generated world.
    EXPECT_EQ(perlinNoise(0.3f, 0.7f), perlinNoise(0.3f, 0.7f));
    EXPECT_NEAR(perlinNoise(0.3f, 0.7f), kGolden[0], 1e-6f);
    EXPECT_NEAR(perlinNoise(12.25f, -3.5f), kGolden[1], 1e-6f);
    EXPECT_NEAR(perlinNoise(-100.9f, 42.1f), kGolden[2], 1e-6f);
    EXPECT_NEAR(perlinNoise(0.3f + 256, 0.7f - 512), perlinNoise(0.3f, 0.7f), 1e-4f);
    EXPECT_NE(perlinNoise(0.3f, 0.7f), perlinNoise(0.7f, 0.3f));
}

TEST(Noise, NonFiniteInputGivesZero) {
    EXPECT_EQ(perlinNoise(std::numeric_limits<float>::quiet_NaN(), 1), 0.0f);
    EXPECT_EQ(perlinNoise(1, std::numeric_limits<float>::infinity()), 0.0f);
}

} // namespace
