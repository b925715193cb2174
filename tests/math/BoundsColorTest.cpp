/*
 * Checks the axis-aligned box and the colour type against values small enough to work out by hand.
 * The box cases share one constant box and copy it before a call that changes it, so they do not
 * depend on test order. Results are compared exactly, which works because the expected numbers are
 * small whole values or binary fractions. The colour cases cover all four channels, so alpha takes
 * part in sums, products and blends.
 */
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "tests/math/Near.h"

#include <gtest/gtest.h>

using namespace vl;

namespace {

// Center is the midpoint, (-1+3)/2, (0+2)/2, (2+4)/2 = 1, 1, 3. Extents are half the size, so 4,
// 2, 2 gives 2, 1, 1.
const Bounds kBox = Bounds::fromMinMax(Vec3{-1, 0, 2}, Vec3{3, 2, 4});

TEST(Bounds, MinMaxAndSize) {
    EXPECT_EQ(kBox.center, (Vec3{1, 1, 3}));
    EXPECT_EQ(kBox.extents, (Vec3{2, 1, 1}));
    EXPECT_EQ(kBox.size(), (Vec3{4, 2, 2}));
    EXPECT_EQ(kBox.min(), (Vec3{-1, 0, 2}));
    EXPECT_EQ(kBox.max(), (Vec3{3, 2, 4}));
}

TEST(Bounds, ContainsIncludesFaces) {
    struct Case {
        Vec3 p;
        bool inside;
    };
    const Case cases[] = {{{1, 1, 3}, true},      {{-1, 0, 2}, true},      {{3, 2, 4}, true},
                          {{3.01f, 1, 3}, false}, {{1, -0.01f, 3}, false}, {{1, 1, 4.5f}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(kBox.contains(c.p), c.inside) << c.p;
}

TEST(Bounds, IntersectsWhenOverlappingOrTouching) {
    struct Case {
        Bounds other;
        bool hit;
    };
    const Case cases[] = {
        {Bounds::fromMinMax({0, 0, 0}, {1, 1, 3}), true},     // overlap
        {Bounds::fromMinMax({3, 2, 4}, {5, 5, 5}), true},     // touching at a corner
        {Bounds::fromMinMax({-9, -9, -9}, {9, 9, 9}), true},  // encloses
        {Bounds::fromMinMax({3.1f, 0, 2}, {5, 2, 4}), false}, // apart in x only
        {Bounds::fromMinMax({0, 0, 4.1f}, {1, 1, 5}), false}, // apart in z only
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kBox.intersects(c.other), c.hit) << c.other.center;
        // The swapped call checks symmetry, which matters most when one box encloses the other.
        EXPECT_EQ(c.other.intersects(kBox), c.hit) << c.other.center;
    }
}

TEST(Bounds, ClosestPointAndDistance) {
    EXPECT_EQ(kBox.closestPoint(Vec3{1, 1, 3}), (Vec3{1, 1, 3}));
    EXPECT_EQ(kBox.closestPoint(Vec3{10, 1, 3}), (Vec3{3, 1, 3}));
    EXPECT_EQ(kBox.closestPoint(Vec3{-4, -4, 10}), (Vec3{-1, 0, 4}));
    EXPECT_EQ(kBox.sqrDistance(Vec3{1, 1, 3}), 0.0f);
    // The nearest point is (3, 2, 3), so the offset is (3, 4, 0) and the squared distance 9 + 16 =
    // 25.
    EXPECT_EQ(kBox.sqrDistance(Vec3{6, 6, 3}), 25.0f);
}

TEST(Bounds, EncapsulateAndExpand) {
    Bounds b = kBox;
    b.encapsulate(Vec3{5, 1, 3});
    EXPECT_EQ(b.min(), (Vec3{-1, 0, 2}));
    EXPECT_EQ(b.max(), (Vec3{5, 2, 4}));
    b.encapsulate(Vec3{0, 1, 3}); // already inside: no change
    EXPECT_EQ(b.max(), (Vec3{5, 2, 4}));
    b.encapsulate(Bounds::fromMinMax(Vec3{-2, -2, -2}, Vec3{0, 0, 0}));
    EXPECT_EQ(b.min(), (Vec3{-2, -2, -2}));
    EXPECT_EQ(b.max(), (Vec3{5, 2, 4}));
    Bounds e = kBox;
    e.expand(2); // size grows by 2 on each axis
    EXPECT_EQ(e.size(), (Vec3{6, 4, 4}));
    EXPECT_EQ(e.center, kBox.center);
}

TEST(Color, PresetsOperatorsAndLerp) {
    EXPECT_EQ(Color{}, (Color{0, 0, 0, 1}));
    EXPECT_EQ(Color::clear().a, 0.0f);
    // Addition does not clamp: the two alphas of 1 sum to 2.
    EXPECT_EQ(Color::red() + Color::green(), (Color{1, 1, 0, 2}));
    EXPECT_EQ(Color::white() * 0.5f, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(0.5f * Color::white(), Color::white() * 0.5f);
    EXPECT_EQ(Color::yellow() * Color::green(), Color::green());
    EXPECT_EQ(lerp(Color::black(), Color::white(), 0.5f), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(lerp(Color::black(), Color::white(), 0.5f), Color::gray());
    // A factor outside 0 to 1 is clamped, so 3 gives the end colour and -3 the start colour.
    EXPECT_EQ(lerp(Color::black(), Color::white(), 3.0f), Color::white());
    EXPECT_EQ(lerp(Color::black(), Color::white(), -3.0f), Color::black());
    EXPECT_NE(Color::red(), Color::blue());
    EXPECT_EQ(Color::red().withAlpha(0.25f), (Color{1, 0, 0, 0.25f}));
}

} // namespace
