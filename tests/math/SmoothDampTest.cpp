/*
 * Checks the spring-like smoothDamp for floats and Vec3, and smoothDampAngle, one time step after
 * another. A call returns the new position and rewrites the velocity argument, so the caller must
 * carry both into the next call; the loops here do that. Some tests compare with precomputed
 * steps, others compare two variants that must agree. The rest cover the edges: overshoot, no
 * elapsed time and a zero smooth time.
 */
#include "engine/math/Scalar.h"
#include "engine/math/Vec3.h"
#include "tests/math/Near.h"

#include <gtest/gtest.h>
#include <vector>

using namespace vl;
using namespace vl::math;

namespace {

// Expected state after one call: the returned position and the velocity left in the caller's
// variable.
struct Step {
    float position, velocity;
};

// One sequence of calls with fixed settings; the length of steps decides how many calls are made.
struct DampRun {
    const char* name;
    float start, target, velocity, smoothTime, maxSpeed, deltaTime;
    std::vector<Step> steps; // worked out by hand from the spring formula, in double precision
};

TEST(SmoothDamp, StepsMatchHandComputedValues) {
    // First step of "free": the rate is 2 / smoothTime = 2, so rate * deltaTime = 0.2 and the
    // decay is 1 / (1 + 0.2 + 0.48 * 0.04 + 0.235 * 0.008) = 0.818947. That gives position 10 - 12
    // * 0.818947 = 0.172634 and velocity 4 * 0.818947 = 3.275789. With the change limited to 5,
    // the "speed limited" run starts with half of both.
    const DampRun runs[] = {
        {"free",
         0,
         10,
         0,
         1,
         infinity,
         0.1f,
         {{0.1726341f, 3.275789f}, {0.6105577f, 5.365396f}, {1.212049f, 6.590963f}, {1.903524f, 7.196868f}}},
        // maxSpeed 5 with smoothTime 1 limits the change the spring sees to 5 units.
        {"speed limited",
         0,
         10,
         0,
         1,
         5,
         0.1f,
         {{0.08631703f, 1.637894f}, {0.306769f, 2.710973f}, {0.6151004f, 3.41401f}}},
        {"downward",
         5,
         -5,
         0,
         0.5f,
         infinity,
         0.2f,
         {{3.080736f, -14.36575f}, {0.239986f, -12.89843f}, {-1.923803f, -8.685731f}}},
    };
    for (const DampRun& run : runs) {
        float position = run.start, velocity = run.velocity;
        for (std::size_t i = 0; i < run.steps.size(); ++i) {
            // Both results feed the next call, so an error in one step also shows in the later
            // ones.
            position =
                smoothDamp(position, run.target, velocity, run.smoothTime, run.maxSpeed, run.deltaTime);
            EXPECT_NEAR(position, run.steps[i].position, 2e-5f) << run.name << " step " << i;
            EXPECT_NEAR(velocity, run.steps[i].velocity, 2e-5f) << run.name << " step " << i;
        }
    }
}

TEST(SmoothDamp, OvershootStopsOnTargetWithZeroVelocity) {
    // 9.9 moving at 5/s would reach ~10.31 this step; it must stop on 10 instead.
    float velocity = 5;
    EXPECT_EQ(smoothDamp(9.9f, 10.0f, velocity, 1.0f, infinity, 0.1f), 10.0f);
    // Speed left over here would carry the next call past the target again.
    EXPECT_EQ(velocity, 0.0f);
    // The same from above.
    velocity = -5;
    EXPECT_EQ(smoothDamp(10.1f, 10.0f, velocity, 1.0f, infinity, 0.1f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(SmoothDamp, ConvergesAndDefaultedMaxSpeedMatchesInfinity) {
    // Each variant needs its own velocity, or the two runs would disturb each other.
    float a = 0, va = 0, b = 0, vb = 0;
    for (int i = 0; i < 200; ++i) {
        a = smoothDamp(a, 3.0f, va, 0.3f, 1.0f / 60.0f);
        b = smoothDamp(b, 3.0f, vb, 0.3f, infinity, 1.0f / 60.0f);
    }
    EXPECT_EQ(a, b);
    // 200 steps of 1/60 s are about 3.3 s, or eleven smooth times, which is ample for settling.
    EXPECT_NEAR(a, 3.0f, 1e-4f);
}

TEST(SmoothDamp, ZeroOrNegativeDeltaTimeChangesNothing) {
    float velocity = 2;
    // With no time passed, both the position and the velocity must stay exactly as they were.
    EXPECT_EQ(smoothDamp(1.0f, 5.0f, velocity, 1.0f, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 2.0f);
    EXPECT_EQ(smoothDamp(1.0f, 5.0f, velocity, 1.0f, -0.1f), 1.0f);
    EXPECT_EQ(velocity, 2.0f);
    // A zero smooth time is raised to a tiny one rather than dividing by zero.
    velocity = 0;
    const float out = smoothDamp(1.0f, 5.0f, velocity, 0.0f, 0.1f);
    EXPECT_TRUE(std::isfinite(out));
    // With so short a smooth time, a single step of 0.1 s covers practically the whole way.
    EXPECT_NEAR(out, 5.0f, 1e-4f);
}

TEST(SmoothDamp, AngleGoesTheShortWayAcrossZero) {
    // From 350 toward 10 the spring heads up through 360, not down through 180.
    float velocity = 0, angle = 350;
    // Seen from 350 the short way to 10 ends at 370, so damping plainly toward 370 gives the
    // reference value.
    float unwrappedVelocity = 0;
    const float expected = smoothDamp(350.0f, 370.0f, unwrappedVelocity, 0.5f, 0.1f);
    angle = smoothDampAngle(angle, 10.0f, velocity, 0.5f, 0.1f);
    EXPECT_EQ(angle, expected);
    EXPECT_GT(velocity, 0.0f);
}

TEST(SmoothDamp, VectorStepsMatchHandComputedValues) {
    // Toward (3, 4, 0) with maxSpeed 2: the change vector (length 5) is limited to length 2.
    Vec3 position{}, velocity{};
    // In the first step (3, 4, 0) shrinks to (1.2, 1.6, 0). The x position is then 1.2 - 1.2 * 1.2
    // * 0.818947 = 0.020716.
    const Vec3 expected[][2] = {
        {{0.0207161f, 0.0276214f, 0}, {0.3930946f, 0.5241262f, 0}},
        {{0.0736245f, 0.0981661f, 0}, {0.6506336f, 0.8675115f, 0}},
    };
    for (const auto& step : expected) {
        position = smoothDamp(position, Vec3{3, 4, 0}, velocity, 1.0f, 2.0f, 0.1f);
        EXPECT_TRUE(test::near(position, step[0], 2e-6f));
        EXPECT_TRUE(test::near(velocity, step[1], 2e-6f));
    }
}

TEST(SmoothDamp, VectorOvershootStopsOnTarget) {
    Vec3 velocity{5, 0, 5};
    const Vec3 out = smoothDamp(Vec3{9.9f, 0, 9.9f}, Vec3{10, 0, 10}, velocity, 1.0f, 0.1f);
    EXPECT_EQ(out, (Vec3{10, 0, 10}));
    EXPECT_EQ(velocity, Vec3::zero());
}

TEST(SmoothDamp, VectorMatchesScalarAlongOneAxis) {
    float x = 0, vx = 0;
    Vec3 p{}, v{};
    // Along one axis the length of the change is just |x|, so limiting the vector's length must
    // match the scalar limit. That limit is 4 * 0.7 = 2.8 units, so it is active at the start of
    // the run. ASSERT stops at the first step that drifts apart.
    for (int i = 0; i < 30; ++i) {
        x = smoothDamp(x, 10.0f, vx, 0.7f, 4.0f, 0.05f);
        p = smoothDamp(p, Vec3{10, 0, 0}, v, 0.7f, 4.0f, 0.05f);
        ASSERT_NEAR(p.x, x, 1e-5f) << "step " << i;
        ASSERT_NEAR(v.x, vx, 1e-5f) << "step " << i;
    }
}

} // namespace
