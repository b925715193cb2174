// Engine, clutch, gearbox, differential, speed limiter and nitrous on scripted wheels.
#include "VehicleFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vehicle_test;

namespace {
// Puts a whole car on scripted wheels and checks how its drivetrain parts act on one another. The
// fixture builds a new car for each test and runs one tick before the test body starts. A test
// then sets inputs, body speed or part fields, and either advances the world or calls one part's
// method by hand to keep the other parts out of the result. Results are read back from the parts'
// fields and the root's readouts. Tests that change the body's speed run a frame before relying on
// it, so that the readouts can follow.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct DrivetrainTest : ::testing::Test {
    TestWorld t;
    ScriptedCar car;
    void SetUp() override {
        settingsWithoutPresets();
        car = makeScriptedCar(t.world);
        t.tick();
    }
    // Forward speed of the body, km/h.
    void setSpeed(float kmh) { car.body->setVelocity({0, 0, kmh / 3.6f}); }
};
} // namespace

TEST_F(DrivetrainTest, PressedClutchRevsFreelyAndPassesNoTorque) {
    car.clutch->overrideClutch = true;
    car.clutch->OverrideInput(1);
    car.inputs->throttleInput = 1;
    const float idle = car.engine->engineRPM;
    // Keeps the largest torque of all 50 ticks, so a single step that leaks torque through the
    // pressed clutch fails the test even if the last step passes none.
    float maxClutchTorque = 0;
    for (int i = 0; i < 50; ++i) {
        t.tick();
        maxClutchTorque = std::max(maxClutchTorque, std::fabs(car.clutch->producedTorqueAsNM));
    }
    EXPECT_GT(car.engine->engineRPM, idle + 2000);
    EXPECT_GT(car.engine->producedTorqueAsNM, 0);
    EXPECT_EQ(maxClutchTorque, 0);
}

TEST_F(DrivetrainTest, RevLimiterCutsFuelNearTheTopUntilTheRpmFalls) {
    car.clutch->overrideClutch = true;
    car.clutch->OverrideInput(1);
    car.inputs->throttleInput = 1;
    bool sawCut = false, cutWhileLow = false, fuelWhileCut = false;
    for (int i = 0; i < 400; ++i) {
        t.tick();
        // With a maximum of 7000 rpm the threshold is 6825. The rpm is read after the tick, so the
        // flag and the rpm compared here belong to the same finished step.
        const bool high = car.engine->engineRPM >= 0.975f * car.engine->maxEngineRPM;
        if (car.engine->cutFuel) sawCut = true;
        // A cut that outlasts the fall below the threshold would starve the engine at normal rpm,
        // so one such tick is enough to fail.
        if (car.engine->cutFuel && !high) cutWhileLow = true;
        if (car.engine->cutFuel && car.engine->fuelInput > 0 && high) fuelWhileCut = true;
    }
    EXPECT_TRUE(sawCut);
    EXPECT_FALSE(cutWhileLow);
    EXPECT_FALSE(fuelWhileCut);
    EXPECT_LE(car.engine->engineRPM, car.engine->maxEngineRPM);
}

TEST_F(DrivetrainTest, SpeedLimiterAndRevLimiterBothCutFuelNeitherCancelsTheOther) {
    // One entry for each of the six gears, so the limit is 10 km/h whichever gear the automatic
    // picks.
    car.limiter->limitSpeedAtGear = {10, 10, 10, 10, 10, 10};
    car.inputs->throttleInput = 1;
    setSpeed(20);
    t.frames(3);
    EXPECT_TRUE(car.limiter->limitingNow);
    EXPECT_FALSE(car.engine->cutFuel); // the rev limiter sees a low rpm
    // The throttle is fully open and cutFuel is false, so the zero fuel here comes from the speed
    // limiter's separate request.
    EXPECT_EQ(car.engine->fuelInput, 0);

    // Below the limit the limiter withdraws its own request only; a rev cut still holds.
    setSpeed(5);
    t.frames(1);
    // The flag is set by hand, and only the limiter's VehicleFrame runs before it is read. A whole
    // frame would let the other parts run too, and the check would no longer show that the limiter
    // leaves the flag alone.
    car.engine->cutFuel = true;
    car.limiter->VehicleFrame();
    EXPECT_FALSE(car.limiter->limitingNow);
    EXPECT_TRUE(car.engine->cutFuel);
    car.engine->VehicleFrame();
    EXPECT_EQ(car.engine->fuelInput, 0);
}

TEST_F(DrivetrainTest, LimiterDoesNotLimitGearsBeyondItsList) {
    car.limiter->limitSpeedAtGear.clear();
    setSpeed(150);
    t.frames(2);
    EXPECT_FALSE(car.limiter->limitingNow);
    car.limiter->limitSpeedAtGear = {50};
    // Manual keeps the gear set by hand. Gears count from 0, so gear 3 has no entry in a list of
    // one and is unlimited, while gear 0 uses the 50 and is exceeded at 150 km/h.
    car.gearbox->transmissionType = Qelv_Gearbox::TransmissionType::Manual;
    car.gearbox->currentGear = 3;
    t.frames(2);
    EXPECT_FALSE(car.limiter->limitingNow);
    car.gearbox->currentGear = 0;
    t.frames(2);
    EXPECT_TRUE(car.limiter->limitingNow);
}

TEST_F(DrivetrainTest, InitGearsGivesTheTableForEachCount) {
    struct Case {
        int gears;
        std::size_t size;
        float first, last;
    };
    for (const Case c : {Case{1, 1, 1.0f, 1.0f}, Case{2, 2, 2.0f, 1.0f}, Case{3, 3, 2.0f, 1.0f},
                         Case{4, 4, 2.86f, 0.72f}, Case{5, 5, 4.23f, 1.0f}, Case{6, 6, 4.35f, 0.85f},
                         Case{7, 7, 4.5f, 0.8f}, Case{8, 8, 4.6f, 0.72f}, Case{9, 9, 0.0f, 0.0f}}) {
        car.gearbox->InitGears(c.gears);
        // Must stop the test on a mismatch, because front() and back() are undefined on an empty
        // table.
        ASSERT_EQ(car.gearbox->gearRatios.size(), c.size) << c.gears;
        EXPECT_FLOAT_EQ(car.gearbox->gearRatios.front(), c.first) << c.gears;
        EXPECT_FLOAT_EQ(car.gearbox->gearRatios.back(), c.last) << c.gears;
    }
}

TEST_F(DrivetrainTest, EmptyOrZeroGearTablesKeepReadoutsFinite) {
    car.inputs->throttleInput = 1;
    car.setWheelRpm(500);
    car.gearbox->InitGears(0);
    t.frames(10);
    EXPECT_TRUE(std::isfinite(car.root->currentGearRatio));
    EXPECT_TRUE(std::isfinite(car.root->maximumSpeed));
    EXPECT_EQ(car.gearbox->producedTorqueAsNM, 0);

    car.gearbox->InitGears(9); // nine zeros
    t.frames(10);
    EXPECT_EQ(car.root->lastGearRatio, 0);
    // The top speed is the maximum rpm divided by the last ratio and the final drive, so a zero
    // ratio would give infinity. The readout falls back to 0 instead.
    EXPECT_EQ(car.root->maximumSpeed, 0);
    EXPECT_EQ(car.root->targetWheelSpeedForCurrentGear, 0);
    EXPECT_TRUE(std::isfinite(car.root->tractionWheelRPM2EngineRPM));
}

TEST_F(DrivetrainTest, OverrideGearClampsTheGearAndRefusesUnknownStates) {
    car.gearbox->overrideGear = true;
    car.gearbox->OverrideGear(99, Qelv_Gearbox::GearState::InForwardGear);
    EXPECT_EQ(car.gearbox->currentGear, 5);
    // The integer overload takes the state as a number, and 1 is reverse. The gear is clamped at
    // the low end as well, from -4 to 0.
    car.gearbox->OverrideGear(-4, 1);
    EXPECT_EQ(car.gearbox->currentGear, 0);
    EXPECT_EQ(car.gearbox->currentGearState.gearState, Qelv_Gearbox::GearState::InReverseGear);
    // An unknown state refuses the whole call: gear 2 is valid in itself, yet the gear stays at 0
    // and the state stays reverse.
    car.gearbox->OverrideGear(2, 7);
    EXPECT_EQ(car.gearbox->currentGear, 0);
    EXPECT_EQ(car.gearbox->currentGearState.gearState, Qelv_Gearbox::GearState::InReverseGear);
    EXPECT_TRUE(t.logged("unknown state 7"));
    car.gearbox->OverrideGear(99, 3);
    t.frames(1);
    EXPECT_FLOAT_EQ(car.root->currentGearRatio, car.gearbox->gearRatios.back());
}

TEST_F(DrivetrainTest, NonFiniteOverridesAreDroppedWithALogLine) {
    car.engine->engineRPM = 3000;
    car.engine->OverrideRPM(kNaN);
    EXPECT_EQ(car.engine->engineRPM, 3000);
    car.clutch->OverrideInput(0.25f);
    car.clutch->OverrideInput(kInf);
    EXPECT_EQ(car.clutch->clutchInput, 0.25f);
    car.differential->OverrideDifferential(100, 200);
    // One bad side drops the pair. The right value 1 is finite, but the right output keeps its
    // 200, and so does the torque already handed to the rear axle.
    car.differential->OverrideDifferential(kNaN, 1);
    EXPECT_EQ(car.differential->outputLeft, 100);
    EXPECT_EQ(car.differential->outputRight, 200);
    EXPECT_EQ(car.rear->producedMotorTorqueNM_Right, 200);
    EXPECT_TRUE(t.logged("non-finite rpm"));
    EXPECT_TRUE(t.logged("non-finite clutch"));
    EXPECT_TRUE(t.logged("non-finite torque"));
}

TEST_F(DrivetrainTest, ShiftReverseIsRefusedAbove20AndShiftDownFromFirstAsksForReverse) {
    car.gearbox->transmissionType = Qelv_Gearbox::TransmissionType::Manual;
    setSpeed(36);
    t.frames(1);
    // 36 km/h is above the limit of 20, so the request does not even start a shift.
    car.gearbox->ShiftReverse();
    EXPECT_FALSE(car.gearbox->shiftingNow);

    setSpeed(0);
    t.frames(1);
    car.gearbox->ShiftDown();
    EXPECT_TRUE(car.gearbox->shiftingNow);
    // A shift takes time: shiftingNow is set at once, and the new state is checked after 20
    // frames, which is 0.4 s.
    t.frames(20);
    EXPECT_FALSE(car.gearbox->shiftingNow);
    EXPECT_EQ(car.gearbox->currentGearState.gearState, Qelv_Gearbox::GearState::InReverseGear);
    EXPECT_EQ(car.gearbox->currentGear, 0);
    EXPECT_EQ(car.root->direction, -1);

    car.gearbox->ShiftToN();
    EXPECT_EQ(car.gearbox->currentGearState.gearState, Qelv_Gearbox::GearState::Neutral);
    // ShiftToN is a toggle. Leaving neutral leads to the forward state, although the car was in
    // reverse before the first call.
    car.gearbox->ShiftToN();
    EXPECT_EQ(car.gearbox->currentGearState.gearState, Qelv_Gearbox::GearState::InForwardGear);
}

TEST_F(DrivetrainTest, ParkOnTheSelectorIgnoresShiftsAndBrakesTheAxles) {
    car.gearbox->transmissionType = Qelv_Gearbox::TransmissionType::Automatic_DNRP;
    car.gearbox->automaticGearSelector = Qelv_Gearbox::SemiAutomaticDNRPGear::P;
    t.frames(2);
    car.gearbox->ShiftUp();
    car.gearbox->ShiftDown();
    EXPECT_FALSE(car.gearbox->shiftingNow);
    EXPECT_EQ(car.gearbox->gearInput, 0);
    t.frames(1);
    // Park alone brakes the wheel with half of the axle's maximum, since this test sets no brake
    // input.
    EXPECT_FLOAT_EQ(car.physics(car.fl).inputs().brakeTorque, car.front->maxBrakeTorque * 0.5f);
}

TEST_F(DrivetrainTest, EligibleGearAboveEveryTargetIsTheTopGear) {
    car.setWheelRpm(100);
    // This is 277.2 km/h, just over the top speed of about 274.7 that 7000 rpm gives in the last
    // gear, so no gear has a target above it.
    setSpeed(0.99f * 280);
    t.frames(1);
    ASSERT_GT(car.root->maximumSpeed, 200);
    EXPECT_EQ(car.gearbox->FindEligibleGear(), 5);

    // A fast car with the clutch pressed and the rpm low stays in its gear.
    car.gearbox->currentGear = 5;
    // With the engine off the rpm drops while the car is still fast. The 100 frames, 2 s, give the
    // automatic time to make a wrong downshift.
    car.engine->engineRunning = false;
    t.frames(100);
    EXPECT_EQ(car.gearbox->currentGear, 5);
}

TEST_F(DrivetrainTest, DifferentialSplitsByTypeAndWheelSpeeds) {
    struct Case {
        Qelv_DifferentialType type;
        float left, right;
        float expectLeft, expectRight; // fractions of the torque
    };
    // The speed difference over the sum, 100 / 300. Open moves this share of the torque to the
    // slower wheel, giving 166.7 and 33.3 of 200 N·m; Limited moves a fifth of it, giving 113.3
    // and 86.7. FullLocked sends everything to one side, the right when the speeds are equal, and
    // Direct ignores the speeds.
    const float third = 1.0f / 3.0f;
    for (const Case c :
         {Case{Qelv_DifferentialType::Open, 100, 200, 0.5f + third, 0.5f - third},
          Case{Qelv_DifferentialType::Limited, 100, 200, 0.5f + third * 0.2f, 0.5f - third * 0.2f},
          Case{Qelv_DifferentialType::FullLocked, 100, 100, 0, 1},
          Case{Qelv_DifferentialType::FullLocked, 100, 200, 1, 0},
          Case{Qelv_DifferentialType::Direct, 100, 300, 0.5f, 0.5f}}) {
        car.differential->differentialType = c.type;
        car.differential->finalDriveRatio = 2;
        car.physics(car.rl).setRpm(c.left);
        car.physics(car.rr).setRpm(c.right);
        car.differential->receivedTorqueAsNM = 100;
        car.differential->VehiclePhysicsStep();
        // The received 100 N·m times the final drive of 2.
        const float p = 200;
        EXPECT_NEAR(car.differential->outputLeft, c.expectLeft * p, 1e-3) << static_cast<int>(c.type);
        EXPECT_NEAR(car.differential->outputRight, c.expectRight * p, 1e-3) << static_cast<int>(c.type);
        EXPECT_TRUE(car.rear->isPower);
        EXPECT_EQ(car.rear->producedMotorTorqueNM_Left, car.differential->outputLeft);
    }
}

TEST_F(DrivetrainTest, ReadoutAveragesOnlyTheWheelsThatTakePart) {
    car.setWheelRpm(600);
    t.frames(1);
    const float both = car.root->wheelRPM2Speed;
    // Wheel rpm times the circumference of a 0.33 m wheel, turned from metres per minute into
    // km/h: about 74.6.
    const float expected = 600 * 0.33f * 2 * 3.14159265f * 60 / 1000;
    EXPECT_NEAR(both, expected, 0.01);
    car.physics(car.rr).setEnabled(false);
    t.frames(1);
    // Averaging over both wheels with one disabled would halve the reading to 37.3, so the divisor
    // has to be the number of enabled wheels.
    EXPECT_NEAR(car.root->wheelRPM2Speed, expected, 0.01);
    const float maxSpeed = car.root->maximumSpeed;
    EXPECT_NEAR(maxSpeed, 0.33f * 2 * 3.14159265f * (7000 / 0.85f / 3.73f * 60 / 1000), 0.01);

    car.physics(car.rl).setEnabled(false);
    t.frames(1);
    // With no driven wheel left the average has nothing to divide by, and the readout must be 0
    // rather than NaN. The front wheels, still enabled, do not stand in.
    EXPECT_EQ(car.root->wheelRPM2Speed, 0);
    EXPECT_EQ(car.root->maximumSpeed, 0);
}

TEST_F(DrivetrainTest, NitrousNeedsThrottleEmptiesInThreeSecondsAndRefillsAfterTwo) {
    car.inputs->nosInput = 1;
    car.inputs->throttleInput = 0.4f;
    t.frames(5);
    EXPECT_FALSE(car.nos->nosInUse);

    car.inputs->throttleInput = 1;
    t.frames(5);
    EXPECT_TRUE(car.nos->nosInUse);
    // The boost holds for every torque step while in use.
    car.nos->VehiclePhysicsStep();
    EXPECT_FLOAT_EQ(car.engine->multiplier, car.nos->torqueMultiplier);
    t.frames(150);
    EXPECT_FALSE(car.nos->nosInUse);
    EXPECT_LT(car.nos->amount, 0.05f);

    car.inputs->nosInput = 0;
    const float empty = car.nos->timer;
    t.frames(90); // 1.8 s
    EXPECT_FLOAT_EQ(car.nos->timer, empty);
    // Brings the wait to 2.4 s, past the two-second delay that the 1.8 s above stayed within.
    t.frames(30);
    EXPECT_GT(car.nos->timer, empty);
}

TEST_F(DrivetrainTest, ReloadResetsTheSmoothingState) {
    car.engine->engineVelocity = 500;
    car.clutch->velocity = 3;
    // No tick runs between this and the checks, so the zeros come from the deactivation itself and
    // not from the smoothing settling.
    car.engine->entity().setActive(false);
    car.clutch->entity().setActive(false);
    EXPECT_EQ(car.engine->engineVelocity, 0);
    EXPECT_EQ(car.clutch->velocity, 0);
}
