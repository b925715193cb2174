/*
 * Checks the arithmetic and geometry of Vec2, Vec3 and Vec4, and the nearlyEqual comparison, which
 * is also tried on Color. Most expected values are small numbers that can be followed by hand;
 * where rounding matters, the checks use test::near or EXPECT_NEAR. The tests also fix the
 * conventions other code can build on: the handedness of the axes, the sign of angles, and the
 * results for zero-length, NaN and infinite input.
 */
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"
#include "tests/math/Near.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vl;

namespace {

TEST(Vec3, ArithmeticAndIndexing) {
    Vec3 a{1, 2, 3};
    const Vec3 b{4, 5, 6};
    EXPECT_EQ(a + b, (Vec3{5, 7, 9}));
    EXPECT_EQ(b - a, (Vec3{3, 3, 3}));
    EXPECT_EQ(-a, (Vec3{-1, -2, -3}));
    EXPECT_EQ(a * 2.0f, 2.0f * a);
    EXPECT_EQ(b / 2.0f, (Vec3{2, 2.5f, 3}));
    // The compound operators work on a in place, one after the other: (5, 7, 9), (4, 6, 8), (8,
    // 12, 16), then (2, 3, 4).
    a += b;
    a -= Vec3::one();
    a *= 2;
    a /= 4;
    EXPECT_EQ(a, (Vec3{2, 3, 4}));
    EXPECT_NE(a, b);
    // Writing through the index must reach the vector itself; the checks below rely on a being (2,
    // 9, 4).
    a[1] = 9;
    EXPECT_EQ(a[0], 2);
    EXPECT_EQ(a[1], 9);
    EXPECT_EQ(a[2], 4);
    EXPECT_EQ(scale(a, b), (Vec3{8, 45, 24}));
    EXPECT_EQ(min(a, b), (Vec3{2, 5, 4}));
    EXPECT_EQ(max(a, b), (Vec3{4, 9, 6}));
}

TEST(Vec3, LeftHandedAxes) {
    // The three products form a cycle; swapping the operands of any one of them would flip its
    // sign.
    EXPECT_EQ(cross(Vec3::right(), Vec3::up()), Vec3::forward());
    EXPECT_EQ(cross(Vec3::up(), Vec3::forward()), Vec3::right());
    EXPECT_EQ(cross(Vec3::forward(), Vec3::right()), Vec3::up());
    EXPECT_EQ(-Vec3::up(), Vec3::down());
    EXPECT_EQ(-Vec3::forward(), Vec3::back());
    EXPECT_EQ(-Vec3::right(), Vec3::left());
}

TEST(Vec3, NormalizeAndLength) {
    EXPECT_EQ((Vec3{3, 4, 0}).length(), 5.0f);
    EXPECT_EQ((Vec3{3, 4, 0}).lengthSquared(), 25.0f);
    EXPECT_TRUE(test::near((Vec3{0, 3, 4}).normalized(), Vec3{0, 0.6f, 0.8f}));
    // Below 1e-5 there is no usable direction: zero, not a blown-up vector.
    EXPECT_EQ((Vec3{1e-6f, 0, 0}).normalized(), Vec3::zero());
    EXPECT_EQ(Vec3::zero().normalized(), Vec3::zero());
    // Just above the limit a direction still exists, so this tiny vector does reach length 1.
    // normalize() changes v itself, while normalized() returns the result.
    Vec3 v{0, 0, 2e-5f};
    v.normalize();
    EXPECT_EQ(v, Vec3::forward());
}

TEST(Vec3, AngleTable) {
    struct Case {
        Vec3 a, b;
        float degrees;
    };
    // An offset of 1e-4 is 1e-4 radians, or 0.0057295779 degrees. Taking acos of a float cosine
    // would lose it: 1 - 5e-9 rounds to 1 and gives 0. A zero vector has no direction, and its
    // angle counts as 0.
    const Case cases[] = {{Vec3::right(), Vec3::up(), 90},
                          {Vec3::right(), Vec3::right() * 7, 0},
                          {Vec3::right(), Vec3::left(), 180},
                          {Vec3{1, 1, 0}, Vec3::right(), 45},
                          {Vec3{1, 0, 0}, Vec3{1, 1e-4f, 0}, 0.0057295779f},
                          {Vec3::zero(), Vec3::up(), 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(angle(c.a, c.b), c.degrees, 1e-5f) << c.a << " " << c.b;
}

TEST(Vec3, SignedAngleFollowsLeftHandedRotation) {
    // A positive turn about up takes forward to right.
    EXPECT_NEAR(signedAngle(Vec3::forward(), Vec3::right(), Vec3::up()), 90.0f, 1e-5f);
    EXPECT_NEAR(signedAngle(Vec3::forward(), Vec3::left(), Vec3::up()), -90.0f, 1e-5f);
    // The same two vectors seen along the opposite axis give the opposite sign.
    EXPECT_NEAR(signedAngle(Vec3::forward(), Vec3::right(), Vec3::down()), -90.0f, 1e-5f);
    EXPECT_NEAR(signedAngle(Vec3::forward(), Vec3::down(), Vec3::right()), 90.0f, 1e-5f);
}

TEST(Vec3, ProjectReflectAndClamp) {
    const Vec3 v{3, 4, 5};
    // Dividing by the squared length removes the scale of the normal: 8 / 4 * 2 = 4.
    EXPECT_EQ(project(v, Vec3{0, 2, 0}), (Vec3{0, 4, 0})); // any normal length
    // A zero normal would make that a division by zero, so the result is the zero vector.
    EXPECT_EQ(project(v, Vec3::zero()), Vec3::zero());
    EXPECT_EQ(projectOnPlane(v, Vec3::up()), (Vec3{3, 0, 5}));
    // The part along the normal is turned round: the dot product is -1, so 2 * up is added to (1,
    // -1, 0).
    EXPECT_EQ(reflect(Vec3{1, -1, 0}, Vec3::up()), (Vec3{1, 1, 0}));
    EXPECT_EQ(clampLength(Vec3{3, 4, 0}, 10.0f), (Vec3{3, 4, 0}));
    EXPECT_TRUE(test::near(clampLength(Vec3{3, 4, 0}, 2.5f), Vec3{1.5f, 2, 0}));
    // A negative limit counts as 0; scaling by it would turn the vector round instead.
    EXPECT_EQ(clampLength(Vec3{3, 4, 0}, -1.0f), Vec3::zero());
    EXPECT_EQ(distance(Vec3{1, 1, 1}, Vec3{1, 4, 5}), 5.0f);
}

TEST(Vec3, LerpAndMoveTowards) {
    const Vec3 a{0, 0, 0}, b{10, 20, 30};
    EXPECT_EQ(lerp(a, b, 0.5f), (Vec3{5, 10, 15}));
    EXPECT_EQ(lerp(a, b, 2.0f), b);
    EXPECT_EQ(lerp(a, b, -1.0f), a);
    EXPECT_EQ(lerpUnclamped(a, b, 2.0f), (Vec3{20, 40, 60}));
    EXPECT_TRUE(test::near(moveTowards(Vec3::zero(), Vec3{0, 3, 4}, 2.5f), Vec3{0, 1.5f, 2}));
    // A step that equals the distance arrives exactly on the target.
    EXPECT_EQ(moveTowards(Vec3::zero(), Vec3{0, 3, 4}, 5.0f), (Vec3{0, 3, 4}));
    // Start and target coincide, so there is no direction to divide by the distance for; the point
    // stays put.
    EXPECT_EQ(moveTowards(Vec3::one(), Vec3::one(), 1.0f), Vec3::one());
}

TEST(Vec2, OperationsAndAngles) {
    const Vec2 a{3, 4};
    EXPECT_EQ(a.length(), 5.0f);
    EXPECT_TRUE(test::near(a.normalized(), Vec2{0.6f, 0.8f}));
    EXPECT_EQ((Vec2{1e-6f, 0}).normalized(), Vec2::zero());
    EXPECT_EQ(dot(a, Vec2{1, 1}), 7.0f);
    EXPECT_EQ(a[0] + a[1], 7.0f);
    EXPECT_NEAR(angle(Vec2::right(), Vec2::up()), 90.0f, 1e-5f);
    // In 2D no axis is passed: turning from right to up is positive.
    EXPECT_NEAR(signedAngle(Vec2::right(), Vec2::up()), 90.0f, 1e-5f);
    EXPECT_NEAR(signedAngle(Vec2::up(), Vec2::right()), -90.0f, 1e-5f);
    EXPECT_EQ(reflect(Vec2{1, -1}, Vec2::up()), (Vec2{1, 1}));
    EXPECT_TRUE(test::near(clampLength(a, 1.0f), Vec2{0.6f, 0.8f}));
    EXPECT_EQ(lerp(Vec2::zero(), a, 3.0f), a);
    EXPECT_EQ(Vec3::fromXY(a, 7), (Vec3{3, 4, 7}));
    EXPECT_EQ((Vec3{3, 4, 7}).xy(), a);
}

TEST(Vec4, OperationsAndConversions) {
    const Vec4 a{1, 2, 3, 4};
    EXPECT_EQ(a + a, a * 2.0f);
    EXPECT_EQ(dot(a, Vec4::one()), 10.0f);
    EXPECT_EQ(a[3], 4.0f);
    EXPECT_EQ(Vec4::fromVec3(Vec3{1, 2, 3}, 4), a);
    EXPECT_EQ(a.xyz(), (Vec3{1, 2, 3}));
    EXPECT_EQ(Vec4{}.normalized(), Vec4::zero());
    EXPECT_NEAR((Vec4{2, 0, 0, 2}).normalized().length(), 1.0f, 1e-6f);
    EXPECT_EQ(lerp(Vec4::zero(), a, 0.5f), (Vec4{0.5f, 1, 1.5f, 2}));
    // The same projection rule in four dimensions: 12 / 9 * 3 = 4 in w.
    EXPECT_EQ(project(a, Vec4{0, 0, 0, 3}), (Vec4{0, 0, 0, 4}));
}

} // namespace

namespace {

// The tolerance is on the squared distance, so a difference of 1e-5 on one axis (squared
// 1e-10) is equal and 1.1e-5 is not; the same holds for every vector kind and for colours.
TEST(NearlyEqual, ToleranceIsOnTheSquaredDistance) {
    const Vec3 a{0, 0, 0.5f};
    EXPECT_TRUE(nearlyEqual(a, Vec3{0, 0, 0.5f}));
    // 9e-6 squared is 8.1e-11, just under the limit of 1e-10.
    EXPECT_TRUE(nearlyEqual(a, Vec3{0, 9e-6f, 0.5f}));
    EXPECT_FALSE(nearlyEqual(a, Vec3{0, 1.1e-5f, 0.5f}));
    // Three squares of 4.9e-11 add up to 1.47e-10, which is over the limit.
    EXPECT_FALSE(nearlyEqual(a, Vec3{7e-6f, 7e-6f, 0.5f + 7e-6f})); // each axis small, sum not
    EXPECT_TRUE(nearlyEqual(Vec2{1, 2}, Vec2{1 + 9e-6f, 2}));
    EXPECT_FALSE(nearlyEqual(Vec2{1, 2}, Vec2{1, 2.0001f}));
    EXPECT_TRUE(nearlyEqual(Vec4{0, 0, 0, 1}, Vec4{0, 0, 9e-6f, 1}));
    EXPECT_FALSE(nearlyEqual(Vec4{0, 0, 0, 1}, Vec4{0, 0, 0, 1.0001f}));
    // the paint test: (1, 1, 1, 0) is "unpainted", a faint alpha is already painted
    EXPECT_TRUE(nearlyEqual(Color{1, 1, 1, 0}, Color{1, 1, 1, 5e-6f}));
    EXPECT_FALSE(nearlyEqual(Color{1, 1, 1, 0}, Color{1, 1, 1, 0.001f}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The difference is NaN and every comparison with it is false, so even identical NaN vectors
    // are not equal.
    EXPECT_FALSE(nearlyEqual(Vec3{nan, 0, 0}, Vec3{nan, 0, 0}));
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(nearlyEqual(Vec3{inf, 0, 0}, Vec3{inf, 0, 0})); // inf - inf is NaN
}

} // namespace
