#include "engine/math/Random.h"

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using vl::Random;

namespace {

// Recorded once from this PCG32 setup (the core matches the published reference outputs).
const std::uint32_t kSeed42[] = {0xc2f57bd6u, 0x6b07c4a9u, 0x72b7b29bu, 0x44215383u};
const std::uint32_t kSeed0First = 0xe823a24eu;

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const float va = a.value();
        EXPECT_EQ(va, b.value());
        differs = differs || va != c.value();
    }
    EXPECT_TRUE(differs);
    // Reseeding restarts the sequence.
    a.seed(7);
    Random d(7);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.range(0, 1000), d.range(0, 1000));
}

TEST(Random, SequenceIsFixedAcrossMachines) {
    // Saved games and replays rely on these exact numbers.
    Random r(42);
    const std::uint32_t expected[] = {kSeed42[0], kSeed42[1], kSeed42[2], kSeed42[3]};
    for (std::uint32_t e : expected)
        EXPECT_EQ(r.nextUint(), e);
    Random zero;
    EXPECT_EQ(zero.nextUint(), kSeed0First);
}

TEST(Random, FloatRangesIncludeBothEnds) {
    Random r(1);
    for (int i = 0; i < 10000; ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        const float x = r.range(-2.5f, 4.0f);
        ASSERT_GE(x, -2.5f);
        ASSERT_LE(x, 4.0f);
    }
    // The ends themselves are reachable: script the extreme draws.
    r.scriptFloats({0.0f, 1.0f, 1.0f});
    EXPECT_EQ(r.range(0.1f, 0.7f), 0.1f);
    EXPECT_EQ(r.range(0.1f, 0.7f), 0.7f);
    EXPECT_EQ(r.value(), 1.0f);
}

TEST(Random, IntRangeExcludesMax) {
    Random r(3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(-1, 3);
        ASSERT_GE(v, -1);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-1, 0, 1, 2}));
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
    EXPECT_EQ(r.range(5, 6), 5);
    for (int i = 0; i < 100; ++i) {
        const int v = r.range(INT_MIN, INT_MAX); // the widest span must not overflow
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(Random, ValuesAreRoughlyUniform) {
    Random r(11);
    int buckets[10] = {};
    double sum = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const float v = r.value();
        sum += v;
        ++buckets[std::min(9, static_cast<int>(v * 10))];
    }
    EXPECT_NEAR(sum / n, 0.5, 0.01);
    for (int b : buckets)
        EXPECT_NEAR(b, n / 10, n / 50);
}

TEST(Random, ScriptedFloatsComeFirstThenTheGenerator) {
    Random scripted(9), plain(9);
    scripted.scriptFloats({0.25f, 0.5f, 1.5f, -2.0f});
    EXPECT_EQ(scripted.value(), 0.25f);
    EXPECT_EQ(scripted.range(2.0f, 4.0f), 3.0f); // min + v * (max - min)
    EXPECT_EQ(scripted.value(), 1.0f);           // clamped into 0..1
    EXPECT_EQ(scripted.range(10.0f, 20.0f), 10.0f);
    // Scripted draws used no generator output: it continues as if untouched.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(scripted.value(), plain.value());
}

TEST(Random, ScriptedIntsAreClampedIntoTheRange) {
    Random scripted(9), plain(9);
    scripted.scriptInts({4, 99, -5, 7, 3});
    EXPECT_EQ(scripted.range(0, 10), 4);
    EXPECT_EQ(scripted.range(0, 10), 9); // max excluded
    EXPECT_EQ(scripted.range(0, 10), 0);
    EXPECT_EQ(scripted.range(3, 3), 3); // empty range gives min and uses up the 7
    // Int scripts do not affect float draws, and vice versa.
    EXPECT_EQ(scripted.value(), plain.value());
    EXPECT_EQ(scripted.range(0, 10), 3);
    EXPECT_EQ(scripted.range(0, 1000), plain.range(0, 1000));
}

TEST(Random, PickUsesTheIntDrawAndRejectsEmptyLists) {
    Random r(5);
    const std::vector<std::string> names{"a", "b", "c"};
    r.scriptInts({2, 0});
    EXPECT_EQ(r.pick(names), "c");
    EXPECT_EQ(r.pick(names), "a");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(r.pick(names));
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_THROW(r.pick(std::vector<int>{}), std::out_of_range);
}

TEST(Random, SpherePointsAndCirclePoints) {
    Random r(21);
    float maxInside = 0;
    for (int i = 0; i < 5000; ++i) {
        const vl::Vec3 on = r.onUnitSphere();
        ASSERT_NEAR(on.length(), 1.0f, 1e-5f);
        const float in = r.insideUnitSphere().length();
        ASSERT_LE(in, 1.0f + 1e-5f);
        maxInside = std::max(maxInside, in);
        ASSERT_LE(r.insideUnitCircle().length(), 1.0f + 1e-5f);
    }
    EXPECT_GT(maxInside, 0.95f);
    // Scripted draws steer the direction: z = 2u - 1, so u = 1 points straight forward.
    r.scriptFloats({1.0f, 0.0f});
    const vl::Vec3 top = r.onUnitSphere();
    EXPECT_NEAR(top.z, 1.0f, 1e-6f);
}

} // namespace
