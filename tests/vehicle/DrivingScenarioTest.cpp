// The default sedan driven headless on the flat test ground, on the real physics.
#include "VehicleFixture.h"

#include "game/content/FlatTestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vehicle_test;

namespace {
// Loads the default sedan into a new world for each run, feeds it scripted pedals and steering,
// and judges the outcome from its speed, gear, position and roll. The car reads the shared inputs
// object it was given, so a test drives by overwriting that object's contents and then ticking the
// world. One tick is 0.02 s, hence the 50 in the loop bounds. accelerateTo returns with the
// throttle still open, so a braking or turning test must replace the inputs straight after it.
struct Drive {
    TestWorld t;
    Qelv_CarController* car = nullptr;
    std::shared_ptr<Qelv_Inputs> inputs = std::make_shared<Qelv_Inputs>();
    Drive() {
        car = FlatTestScene::Load(t.world);
        car->Inputs()->OverrideInputs(inputs);
        t.frames(50); // settle on the suspension
    }
    float time() { return static_cast<float>(t.world.clock().time()); }
    // Drives at full throttle until the speed is reached (or the time runs out).
    bool accelerateTo(float kmh, float seconds = 30) {
        *inputs = Qelv_Inputs(1, 0, 0, 0, 0, 0, 0, 0);
        // The default 30 s allows 1500 ticks. Speed is read after each tick, so stepping ends on
        // the first tick at or above the target.
        for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
            t.tick();
            if (car->speed >= kmh) return true;
        }
        return false;
    }
    Qelv_WheelCollider* wheel(bool front, bool left) {
        auto* axle = front ? car->FrontAxle() : car->RearAxle();
        return (left ? axle->leftWheelCollider : axle->rightWheelCollider).get();
    }
};
} // namespace

TEST(DrivingScenario, FullThrottleShiftsOnlyUpwardsAtLeastASecondApart) {
    Drive d;
    *d.inputs = Qelv_Inputs(1, 0, 0, 0, 0, 0, 0, 0);
    struct Shift {
        float at;
        int gear;
    };
    std::vector<Shift> shifts;
    int gear = d.car->currentGear;
    for (int i = 0; i < 40 * 50; ++i) {
        d.t.tick();
        if (d.car->currentGear != gear) {
            shifts.push_back({d.time(), d.car->currentGear});
            gear = d.car->currentGear;
        }
    }
    ASSERT_GE(shifts.size(), 4u) << "top gear reached: " << gear;
    // Zero stands for no shift yet in both variables: the first shift only has to land in a gear
    // above 0, and the spacing check starts with the second.
    int last = 0;
    float lastAt = 0;
    for (const auto& s : shifts) {
        EXPECT_GT(s.gear, last) << "at " << s.at;
        if (lastAt > 0) {
            EXPECT_GE(s.at - lastAt, 0.9f) << "gear " << s.gear;
        }
        last = s.gear;
        lastAt = s.at;
    }
    EXPECT_GT(d.car->speed, 150);
    EXPECT_LE(d.car->speed, d.car->maximumSpeed);
    // The visible wheel turns about a pivot at its tyre's centre and follows the wheel.
    auto* fl = d.wheel(true, true);
    EXPECT_EQ(fl->wheelModel->name(), "Pivot_Wheel_FL");
    vl::Vec3 at;
    vl::Quat rot;
    fl->WheelCollider()->worldPose(at, rot);
    EXPECT_LT(vl::distance(fl->wheelModel->transform().position(), at), 1e-3f);
}

TEST(DrivingScenario, FullBrakeStopsTheCarStraight) {
    Drive d;
    ASSERT_TRUE(d.accelerateTo(100));
    const vl::Vec3 start = d.car->transform().position();
    *d.inputs = Qelv_Inputs(0, 1, 0, 0, 0, 0, 0, 0);
    int steps = 0;
    while (d.car->speed > 0.5f && steps < 15 * 50) {
        d.t.tick();
        ++steps;
    }
    // The loop also ends after 750 ticks, so a count below that shows the car really slowed to 0.5
    // km/h.
    EXPECT_LT(steps, 15 * 50);
    const vl::Vec3 end = d.car->transform().position();
    EXPECT_LT(std::fabs(end.x - start.x), 1.0f);
    EXPECT_GT(end.z - start.z, 10);
    EXPECT_LT(end.z - start.z, 60);
}

TEST(DrivingScenario, HandbrakeTurnSlidesTheRear) {
    Drive d;
    ASSERT_TRUE(d.accelerateTo(60));
    *d.inputs = Qelv_Inputs(0, 0, 1, 1, 0, 0, 0, 0);
    float maxSlip = 0;
    for (int i = 0; i < 3 * 50; ++i) {
        d.t.tick();
        for (bool left : {true, false})
            maxSlip = std::max(maxSlip, std::fabs(d.wheel(false, left)->wheelSlipAmountSideways));
    }
    EXPECT_GT(maxSlip, 0.35f);
}

namespace {
// Lays the car down at rest with the given roll and runs 8 s; reports whether it stayed
// tipped for the first 2 s and whether the upside-down reset lifted it.
struct Rollover {
    bool tippedAfter2s = false;
    bool reset = false;
    float finalRoll = 0;
    bool grounded = false;
};
Rollover rollover(float roll, float height) {
    Drive d;
    const vl::Vec3 p = vl::scale(d.car->transform().position(), {1, 0, 1}) + vl::Vec3{0, height, 0};
    d.car->Rigid()->setPose(p, vl::Quat::euler(0, 0, roll));
    Rollover r;
    float y = d.car->transform().position().y;
    for (int i = 0; i < 8 * 50; ++i) {
        d.t.tick();
        const float z = d.car->transform().eulerAngles().z;
        // Angles come back as 0 to 360, so 60 to 300 means tipped to either side: a roll of -90
        // reads as 270. Index 100 is the 101st tick, just past 2 s.
        if (i == 100) r.tippedAfter2s = z > 60 && z < 300;
        const float ny = d.car->transform().position().y;
        // A rise of 2 m within one 0.02 s tick would need 100 m/s, so only a repositioned car
        // counts, not a bounce.
        if (ny - y > 2) r.reset = true;
        y = ny;
    }
    r.finalRoll = d.car->transform().eulerAngles().z;
    r.grounded = d.car->IsGrounded();
    return r;
}
// Level sits at the wrap of the 0 to 360 range, so a lean of 5 degrees reads as 5 or 355 and both
// ends must pass.
bool upright(float roll) {
    return roll < 10 || roll > 350;
}
} // namespace

TEST(DrivingScenario, CarOnItsSideEndsUpright) {
    const auto r = rollover(90, 1.0f);
    EXPECT_TRUE(upright(r.finalRoll)) << r.finalRoll;
    EXPECT_TRUE(r.grounded);
}

TEST(DrivingScenario, CarOnItsRoofIsPutBackOnItsWheels) {
    const auto r = rollover(180, 2.0f);
    EXPECT_TRUE(r.tippedAfter2s);
    EXPECT_TRUE(r.reset);
    EXPECT_TRUE(upright(r.finalRoll)) << r.finalRoll;
    EXPECT_TRUE(r.grounded);
}

TEST(DrivingScenario, SameInputsGiveTheSameRun) {
    auto run = [] {
        Drive d;
        *d.inputs = Qelv_Inputs(1, 0, 0.3f, 0, 0, 0, 0, 0);
        d.t.frames(5 * 50);
        return d.car->transform().position();
    };
    const vl::Vec3 a = run();
    const vl::Vec3 b = run();
    // Compared with no tolerance, so even a tiny difference between the two runs fails.
    EXPECT_EQ(a, b);
}
