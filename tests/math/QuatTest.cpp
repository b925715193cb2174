/*
 * Checks quaternion rotations mostly by what they do to vectors, since q and -q turn a vector the
 * same way and either sign may come back. Rotations are built from axis and angle, Euler angles or
 * directions, then composed, inverted, read back or interpolated. The axis-angle cases come first
 * and fix the turning direction, and later tests use that constructor to state the rotation they
 * expect. Exact equality is kept for results with one defined value, such as identity for a zero
 * direction.
 */
#include "engine/math/Quat.h"
#include "tests/math/Near.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace vl;
using vl::test::near;
using vl::test::sameRotation;

namespace {

// Angles compared on the circle, so 359.9999 matches 0.
::testing::AssertionResult sameAngles(Vec3 a, Vec3 b, float eps) {
    // The difference is taken per axis around the circle, so 359.5 against 0.5 counts as 1 degree,
    // not 359.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(math::deltaAngle(a[i], b[i])) > eps)
            return ::testing::AssertionFailure() << a << " vs " << b << " (eps " << eps << ")";
    return ::testing::AssertionSuccess();
}

TEST(Quat, RotatesVectorsLeftHanded) {
    struct Case {
        float degrees;
        Vec3 axis, in, out;
    };
    // Sine and cosine of 45 degrees, the x and z of forward after an eighth of a turn.
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {90, Vec3::up(), Vec3::forward(), Vec3::right()},
        {90, Vec3::right(), Vec3::forward(), Vec3::down()},
        {90, Vec3::forward(), Vec3::right(), Vec3::up()},
        {90, Vec3::up(), Vec3::right(), Vec3::back()},
        {-90, Vec3::up(), Vec3::forward(), Vec3::left()},
        {180, Vec3::up(), Vec3::forward(), Vec3::back()},
        {45, Vec3::up(), Vec3::forward(), Vec3{h, 0, h}},
        {90, Vec3::up() * 5, Vec3::forward(), Vec3::right()}, // the axis need not be unit length
        {120, Vec3{1, 1, 1}, Vec3::right(), Vec3::up()},      // cycles the axes x -> y -> z
        {360, Vec3::right(), Vec3{1, 2, 3}, Vec3{1, 2, 3}},
        {30, Vec3::zero(), Vec3{1, 2, 3}, Vec3{1, 2, 3}}, // no axis: identity
    };
    for (const Case& c : cases)
        EXPECT_TRUE(near(Quat::angleAxis(c.degrees, c.axis) * c.in, c.out))
            << c.degrees << " about " << c.axis;
}

TEST(Quat, ProductAppliesRightOperandFirst) {
    const Quat yaw = Quat::angleAxis(90, Vec3::up());
    const Quat pitch = Quat::angleAxis(90, Vec3::right());
    // pitch first: forward -> down, and yaw leaves down alone.
    EXPECT_TRUE(near((yaw * pitch) * Vec3::forward(), Vec3::down()));
    // yaw first: forward -> right, and pitch leaves right alone.
    EXPECT_TRUE(near((pitch * yaw) * Vec3::forward(), Vec3::right()));
    const Vec3 v{0.3f, -2, 5};
    // Quarter turns only move axes onto axes, so a general vector is used here to check all three
    // components.
    EXPECT_TRUE(near((yaw * pitch) * v, yaw * (pitch * v)));
}

TEST(Quat, EulerIsYawTimesPitchTimesRoll) {
    // Negative angles and angles past a full turn are valid input: a roll of 370 is the same
    // rotation as 10.
    const Vec3 angles[] = {{30, 45, 60}, {0, 90, 0}, {-20, 200, 370}, {89, 10, -45}};
    for (Vec3 a : angles) {
        // The rightmost factor acts first, so the order on a vector is roll, pitch, yaw.
        const Quat expected = Quat::angleAxis(a.y, Vec3::up()) * Quat::angleAxis(a.x, Vec3::right()) *
                              Quat::angleAxis(a.z, Vec3::forward());
        EXPECT_TRUE(sameRotation(Quat::euler(a.x, a.y, a.z), expected)) << a;
        // Both overloads must give identical bits, so this comparison has no tolerance.
        EXPECT_EQ(Quat::euler(a), Quat::euler(a.x, a.y, a.z));
    }
    // Worked by hand, roll first: right -> up (roll 90), then up -> forward (pitch 90).
    EXPECT_TRUE(near(Quat::euler(90, 0, 90) * Vec3::right(), Vec3::forward()));
    // Roll takes right to up, and yaw turns about up, so it changes nothing more.
    EXPECT_TRUE(near(Quat::euler(0, 90, 90) * Vec3::right(), Vec3::up()));
    // Pitch takes forward to down, which yaw leaves in place.
    EXPECT_TRUE(near(Quat::euler(90, 90, 0) * Vec3::forward(), Vec3::down()));
}

TEST(Quat, EulerAnglesRoundTrip) {
    // Pitch reads back in [0, 90] or [270, 360); yaw and roll anywhere in [0, 360).
    const Vec3 cases[] = {{30, 45, 60},       {0, 0, 0},        {10, 350, 200}, {89.9f, 30, 20},
                          {270.1f, 100, 300}, {300, 0, 359.5f}, {0, 180, 0},    {45, 0, 0},
                          {0, 0, 270},        {85, 250, 125},   {275, 5, 355},  {0.001f, 0, 0}};
    for (Vec3 c : cases) {
        const Vec3 back = Quat::euler(c).eulerAngles();
        EXPECT_TRUE(sameAngles(back, c, 0.01f)) << c;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // The range is half open: a full turn must read as 0, so an angle just below zero must
            // not round up to 360.
            EXPECT_LT(back[i], 360.0f);
        }
    }
}

TEST(Quat, EulerAnglesAtStraightUpOrDownFoldRollIntoYaw) {
    // At +-90 pitch yaw and roll turn about the same world axis; the reading keeps the
    // rotation and reports roll 0.
    struct Case {
        Vec3 in, out;
    };
    // At pitch 90 roll works against yaw, so 30 and 20 fold to 30 - 20 = 10. At -90 they add, 40 +
    // 20 = 60, and the pitch reads back as 270.
    const Case cases[] = {{{90, 30, 0}, {90, 30, 0}},
                          {{90, 30, 20}, {90, 10, 0}},
                          {{270, 40, 0}, {270, 40, 0}},
                          {{-90, 40, 20}, {270, 60, 0}}};
    for (const Case& c : cases) {
        const Quat q = Quat::euler(c.in);
        const Vec3 back = q.eulerAngles();
        EXPECT_TRUE(sameAngles(back, c.out, 0.05f)) << c.in;
        // Matching angles are not enough here: the folded angles must also rebuild the original
        // rotation.
        EXPECT_TRUE(sameRotation(Quat::euler(back), q, 1e-4f)) << c.in;
    }
}

TEST(Quat, EulerAnglesReproduceTheRotationOverAGrid) {
    for (float x = -180; x <= 180; x += 22.5f)
        for (float y = -180; y <= 180; y += 30)
            for (float z = -180; z <= 180; z += 40) {
                // Pitch covers the full circle in steps that land exactly on -90 and 90. Past
                // those the angles read back differ from the ones put in, so only the rotations
                // are compared.
                const Quat q = Quat::euler(x, y, z);
                ASSERT_TRUE(sameRotation(Quat::euler(q.eulerAngles()), q, 1e-4f))
                    << x << " " << y << " " << z;
            }
}

TEST(Quat, AngleAxisRoundTrip) {
    float degrees = 0;
    Vec3 axis;
    Quat::angleAxis(75, Vec3{0, 2, 2}).toAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, 75.0f, 1e-4f);
    // The axis comes back with unit length, so (0, 2, 2) becomes (0, 0.707, 0.707).
    EXPECT_TRUE(near(axis, Vec3{0, std::sqrt(0.5f), std::sqrt(0.5f)}));
    Quat::angleAxis(270, Vec3::up()).toAngleAxis(degrees, axis);
    // A turn beyond 180 keeps its angle and axis. It is not rewritten as 90 degrees about down.
    EXPECT_NEAR(degrees, 270.0f, 1e-3f);
    EXPECT_TRUE(near(axis, Vec3::up()));
    Quat::identity().toAngleAxis(degrees, axis);
    EXPECT_EQ(degrees, 0.0f);
    // No turn means no particular axis, so right is the fixed answer and the caller still gets a
    // unit vector.
    EXPECT_EQ(axis, Vec3::right());
}

TEST(Quat, FromToRotationTakesFromOntoTo) {
    struct Case {
        Vec3 from, to;
    };
    // The opposite pairs matter most: their cross product is zero and gives no axis, yet a half
    // turn must still come out.
    const Case cases[] = {{Vec3::forward(), Vec3::right()}, {Vec3::up(), Vec3{1, 1, 0}},
                          {Vec3{2, 0, 0}, Vec3{0, 0, 5}},   {Vec3::forward(), Vec3::back()},
                          {Vec3::up(), Vec3::down()},       {Vec3{1, 2, 3}, Vec3{1, 2, 3}},
                          {Vec3{1, 2, 3}, Vec3{-1, -2, -3}}};
    for (const Case& c : cases) {
        const Quat q = Quat::fromToRotation(c.from, c.to);
        // The inputs need not be unit length, so both sides are normalised before comparing: a
        // rotation cannot change length.
        EXPECT_TRUE(near(q * c.from.normalized(), c.to.normalized())) << c.from << " -> " << c.to;
        // The shortest such rotation turns by exactly the angle between them.
        EXPECT_NEAR(angle(Quat::identity(), q), angle(c.from, c.to), 1e-3f) << c.from << " -> " << c.to;
    }
    // A zero vector has no direction to turn from, so the result is no rotation.
    EXPECT_EQ(Quat::fromToRotation(Vec3::zero(), Vec3::up()), Quat::identity());
}

TEST(Quat, LookRotation) {
    EXPECT_TRUE(sameRotation(Quat::lookRotation(Vec3::forward()), Quat::identity()));
    EXPECT_TRUE(sameRotation(Quat::lookRotation(Vec3::right()), Quat::angleAxis(90, Vec3::up())));
    EXPECT_TRUE(sameRotation(Quat::lookRotation(Vec3::back()), Quat::angleAxis(180, Vec3::up())));
    EXPECT_EQ(Quat::lookRotation(Vec3::zero()), Quat::identity());

    // Forward is exact; up is the requested up made perpendicular.
    const Vec3 dir{1, 2, 1};
    const Quat q = Quat::lookRotation(dir, Vec3::up());
    EXPECT_TRUE(near(q * Vec3::forward(), dir.normalized()));
    const Vec3 up = q * Vec3::up();
    EXPECT_NEAR(dot(up, dir.normalized()), 0.0f, 1e-5f);
    // Being perpendicular also allows an upside-down result, so the sign of y is checked too.
    EXPECT_GT(up.y, 0.0f);
    EXPECT_NEAR(dot(q * Vec3::right(), Vec3::up()), 0.0f, 1e-5f); // no roll

    // A rolled camera: up taken as given when it is already perpendicular.
    const Quat rolled = Quat::lookRotation(Vec3::forward(), Vec3::right());
    EXPECT_TRUE(near(rolled * Vec3::up(), Vec3::right()));
    EXPECT_TRUE(near(rolled * Vec3::forward(), Vec3::forward()));

    // Up parallel to forward still gives a rotation facing forward.
    const Quat straightUp = Quat::lookRotation(Vec3::up(), Vec3::up());
    // Only forward is checked, because the requested up says nothing about the roll around it.
    EXPECT_TRUE(near(straightUp * Vec3::forward(), Vec3::up()));
}

TEST(Quat, InverseUndoesRotation) {
    const Quat q = Quat::euler(10, 70, -30);
    const Vec3 v{1, -2, 3};
    EXPECT_TRUE(near(q.inverse() * (q * v), v));
    EXPECT_TRUE(sameRotation(q * q.inverse(), Quat::identity()));
    // A non-unit quaternion inverts too (product is identity).
    const Quat scaled{q.x * 2, q.y * 2, q.z * 2, q.w * 2};
    // The length is 2, so the inverse must divide by the squared length, 4. Flipping the sign of
    // x, y and z alone would give a product with w = 4.
    EXPECT_TRUE(sameRotation(scaled * scaled.inverse(), Quat::identity()));
    EXPECT_EQ((Quat{0, 0, 0, 0}).normalized(), Quat::identity());
}

TEST(Quat, EqualityIsExactButApproxEqualIgnoresSign) {
    const Quat q = Quat::angleAxis(40, Vec3::up());
    const Quat neg{-q.x, -q.y, -q.z, -q.w};
    EXPECT_NE(q, neg);
    EXPECT_TRUE(approxEqual(q, neg));
    EXPECT_FALSE(approxEqual(q, Quat::angleAxis(41, Vec3::up())));
    // One degree more moves y by about 0.008 and w by about 0.003, both within 0.01.
    EXPECT_TRUE(approxEqual(q, Quat::angleAxis(41, Vec3::up()), 0.01f));
}

TEST(Quat, AngleBetweenRotations) {
    const Quat a = Quat::angleAxis(30, Vec3::right());
    EXPECT_NEAR(angle(Quat::identity(), a), 30.0f, 1e-4f);
    EXPECT_NEAR(angle(a, Quat{-a.x, -a.y, -a.z, -a.w}), 0.0f, 1e-4f);
    // The cosine of half this angle rounds to 1 in float, so an angle taken from w alone would
    // read 0.
    EXPECT_NEAR(angle(Quat::identity(), Quat::angleAxis(0.01f, Vec3::up())), 0.01f, 1e-4f);
    // A turn of 270 one way is 360 - 270 = 90 the other way.
    EXPECT_NEAR(angle(Quat::identity(), Quat::angleAxis(270, Vec3::up())), 90.0f, 1e-3f); // the short way
}

TEST(Quat, SlerpMidpointsAndClamping) {
    const Quat a = Quat::identity();
    const Quat b = Quat::angleAxis(90, Vec3::up());
    EXPECT_TRUE(sameRotation(slerp(a, b, 0.5f), Quat::angleAxis(45, Vec3::up())));
    EXPECT_TRUE(sameRotation(slerp(a, b, 0.25f), Quat::angleAxis(22.5f, Vec3::up())));
    // slerp clamps the factor to 0 and 1, so 2 stops at b and -1 at a.
    EXPECT_TRUE(sameRotation(slerp(a, b, 2.0f), b));
    EXPECT_TRUE(sameRotation(slerp(a, b, -1.0f), a));
    // Without the clamp the turn carries on at the same rate: twice 90 degrees is 180.
    EXPECT_TRUE(sameRotation(slerpUnclamped(a, b, 2.0f), Quat::angleAxis(180, Vec3::up())));
    EXPECT_TRUE(sameRotation(slerpUnclamped(a, b, -1.0f), Quat::angleAxis(-90, Vec3::up())));
    // b and -b are the same rotation: the path must not go the long way round.
    const Quat negB{-b.x, -b.y, -b.z, -b.w};
    // The dot product of these two is negative, about -0.707, which marks the long path. One end
    // has to change sign to get the 45 degree midpoint.
    EXPECT_TRUE(sameRotation(slerp(a, negB, 0.5f), Quat::angleAxis(45, Vec3::up())));
    // Nearly equal inputs stay finite and between them.
    const Quat c = Quat::angleAxis(0.001f, Vec3::up());
    // The angle between the ends is almost zero, and the plain slerp formula divides by its sine,
    // so this input needs separate care.
    const Quat mid = slerp(a, c, 0.5f);
    EXPECT_TRUE(std::isfinite(mid.w));
    EXPECT_TRUE(sameRotation(mid, Quat::angleAxis(0.0005f, Vec3::up())));
}

TEST(Quat, NlerpAndLerpNormaliseAndTakeShortPath) {
    const Quat a = Quat::angleAxis(-40, Vec3::right());
    const Quat b = Quat::angleAxis(40, Vec3::right());
    // Symmetric ends: the normalised midpoint is exactly the half-way rotation.
    EXPECT_TRUE(sameRotation(nlerp(a, b, 0.5f), Quat::identity()));
    EXPECT_TRUE(sameRotation(lerp(a, b, 0.5f), Quat::identity()));
    // Flipping the sign of b must not change the midpoint, so the short path applies here as in
    // slerp.
    EXPECT_TRUE(sameRotation(nlerp(a, Quat{-b.x, -b.y, -b.z, -b.w}, 0.5f), Quat::identity()));
    EXPECT_TRUE(sameRotation(nlerp(a, b, 5.0f), b));
    const Quat q = nlerp(a, b, 0.3f);
    // The plain mix at 0.3 has a squared length of about 0.90, so a result of 1 shows that it was
    // normalised.
    EXPECT_NEAR(dot(q, q), 1.0f, 1e-6f);
}

TEST(Quat, RotateTowardsLimitsTheTurn) {
    const Quat to = Quat::angleAxis(90, Vec3::up());
    // The last argument is a limit in degrees, so 30 of the 90 degrees are covered.
    EXPECT_TRUE(sameRotation(rotateTowards(Quat::identity(), to, 30), Quat::angleAxis(30, Vec3::up())));
    // With 120 allowed and 90 needed, the result is exactly the target: it does not overshoot, and
    // a loop can test for arrival with ==.
    EXPECT_EQ(rotateTowards(Quat::identity(), to, 120), to);
    // Here the angle left is zero, so a step fraction of 5 / 0 must not reach the result.
    EXPECT_EQ(rotateTowards(to, to, 5), to);
}

} // namespace
