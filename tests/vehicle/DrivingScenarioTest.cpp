// The default sedan driven headless on the flat test ground, on the real physics.
#include "VehicleFixture.h"

#include "game/content/FlatTestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vehicle_test;

namespace {
struct Drive {
    TestWorld t;
    Qelv_CarController* car = nullptr;
    std::shared_ptr<Qelv_Inputs> inputs = std::make_shared<Qelv_Inputs>();
    Drive() {
        car = FlatTestScene::Load(t.world);
        car->Inputs()->OverrideInputs(inputs);
        t.frames(50); // settle on the suspension
    }
    float time() const { return static_cast<float>(t.world.clock().time()); }
    // Drives at full throttle until the speed is reached (or the time runs out).
    bool accelerateTo(float kmh, float seconds = 30) {
        *inputs = Qelv_Inputs(1, 0, 0, 0, 0, 0, 0, 0);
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
    int last = 0;
    float lastAt = 0;
    for (const auto& s : shifts) {
        EXPECT_GT(s.gear, last) << "at " << s.at;
        if (lastAt > 0) EXPECT_GE(s.at - lastAt, 0.9f) << "gear " << s.gear;
        last = s.gear;
        lastAt = s.at;
    }
    EXPECT_GT(d.car->speed, 150);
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

TEST(DrivingScenario, CarOnItsSideRecoversUpright) {
    Drive d;
    d.car->transform().setPositionAndRotation(d.car->transform().position() + vl::Vec3{0, 1, 0},
                                              vl::Quat::euler(0, 0, 90));
    d.car->Rigid()->setPose(d.car->transform().position(), d.car->transform().rotation());
    d.t.frames(2 * 50);
    const float roll0 = d.car->transform().eulerAngles().z;
    EXPECT_GT(roll0, 60);
    EXPECT_LT(roll0, 300);
    d.t.frames(5 * 50);
    const float roll = d.car->transform().eulerAngles().z;
    EXPECT_TRUE(roll < 20 || roll > 340) << roll;
    EXPECT_TRUE(d.car->IsGrounded());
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
    EXPECT_EQ(a, b);
}
