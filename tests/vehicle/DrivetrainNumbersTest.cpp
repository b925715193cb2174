// The drivetrain's and the aids' numbers on scripted wheels, each as a table of cases whose
// expected values come from the parts' formulas: idle, torque curve and turbo, the automatic
// clutch, the gearbox output per gear state, the anti-roll bar, the helpers and the drift-mode
// friction shaping. Most cases run one part's step by hand with the root's readouts set, so
// that each number depends on that part alone.
#include "VehicleFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vehicle_test;
using GearState = Qelv_Gearbox::GearState;

namespace {
struct NumbersTest : ScriptedCarTest {
    // A contact `y` metres below the wheel's mount (in its frame, which is the root's here).
    vl::WheelHit hitBelow(Qelv_WheelCollider* w, float y, float forwardSlip = 0) {
        vl::WheelHit hit;
        hit.point = w->transform().position() + vl::Vec3{0, y, 0};
        hit.normal = vl::Vec3::up();
        hit.collider = ground;
        hit.forwardSlip = forwardSlip;
        hit.force = 3000;
        return hit;
    }
    // Sum of the pushes at a point on the body along world y, at the given wheel's position.
    float pushUpAt(Qelv_WheelCollider* w) {
        float sum = 0;
        for (const auto& f : car.body->pendingForces())
            if (f.atPoint && (f.point - w->transform().position()).length() < 1e-4f) sum += f.worldValue.y;
        return sum;
    }
};
} // namespace

// Idle: below T = min rpm × 4/3 the idle fuel is 1 − rpm / T; in neutral it meets the engine's
// friction (friction × max rpm per second) where the idle fuel equals the friction, at
// rpm = (1 − friction) × T.
TEST_F(NumbersTest, IdleFuelAndTheRpmWhereIdleSettles) {
    struct Fuel {
        float rpm, throttle, idle, fuel;
    };
    for (const Fuel c : {Fuel{0, 0, 1, 1}, Fuel{500, 0, 0.5f, 0.5f}, Fuel{800, 0.3f, 0.2f, 0.5f},
                         Fuel{1000, 0, 0, 0}, Fuel{1001, 0.4f, 0, 0.4f}, Fuel{7000, 1, 0, 0}}) {
        car.engine->engineRPM = c.rpm;
        car.root->throttleInput_P = c.throttle;
        car.engine->VehicleFrame();
        EXPECT_NEAR(car.engine->idleInput, c.idle, 1e-5) << c.rpm;
        EXPECT_NEAR(car.engine->fuelInput, c.fuel, 1e-5) << c.rpm << " rpm at throttle " << c.throttle;
    }
    car.engine->engineRunning = false;
    car.engine->engineRPM = 0;
    car.engine->VehicleFrame();
    EXPECT_EQ(car.engine->fuelInput, 0) << "a stopped engine takes no idle fuel";

    struct Settle {
        float minRpm, friction, rpm;
    };
    for (const Settle c : {Settle{750, 0.2f, 800}, Settle{1500, 0.2f, 1600}, Settle{750, 0.1f, 900}}) {
        car.engine->engineRunning = true;
        car.engine->minEngineRPM = c.minRpm;
        car.engine->engineFriction = c.friction;
        car.gearbox->forceToNGear = true;
        t.frames(500);
        EXPECT_NEAR(car.engine->engineRPM, c.rpm, 0.01f * c.rpm)
            << "min " << c.minRpm << ", friction " << c.friction;
    }
}

// Torque = curve(rpm) × peak × fuel × multiplier, cut by 1 − d while the wheels drive the engine
// faster than it runs, d = (wheel rpm − rpm) / (max rpm / 2).
TEST_F(NumbersTest, TorqueAtTheCurveKeysWithFuelMultiplierAndWheelFeedback) {
    struct Case {
        float rpm, fuel, multiplier, wheelRpm, torque;
    };
    const Case cases[] = {
        {750, 1, 1, 0, 240},     {4500, 1, 1, 0, 300},    {7000, 1, 1, 0, 255},
        {4500, 0.5f, 1, 0, 150}, {4500, 1, 1.5f, 0, 450}, // the nitrous multiplier
        {4500, 1, 1, 6250, 150}, {4500, 1, 1, 8000, 0},   {4500, 1, 1, 9000, 0},
        {4500, 1, 1, 3000, 300}, // an engine faster than the wheels keeps its torque
    };
    car.engine->overrideEngineRPM = true;
    for (const Case& c : cases) {
        car.engine->engineRPM = c.rpm;
        car.engine->fuelInput = c.fuel;
        car.engine->Multiply(c.multiplier);
        car.root->tractionWheelRPM2EngineRPM = c.wheelRpm;
        car.engine->VehiclePhysicsStep();
        EXPECT_NEAR(car.engine->producedTorqueAsNM, c.torque, 1e-3)
            << c.rpm << " rpm, fuel " << c.fuel << ", x" << c.multiplier << ", wheels at " << c.wheelRpm;
        EXPECT_EQ(car.engine->multiplier, 1) << "a multiplier lasts one step";
        EXPECT_FLOAT_EQ(car.engine->output.NM, car.engine->producedTorqueAsNM);
    }
}

// Boost = clamp01(2 × rpm / max − 1); psi = max psi × fuel × boost; torque × (1 + (k − 1) × psi /
// max psi) with k = 1.75; the blow-off shows on the first step the pressure falls without fuel.
TEST_F(NumbersTest, TurboPressureAndTorqueGainFollowRpmAndFuel) {
    struct Case {
        float rpm, fuel, psi, gain;
    };
    car.engine->overrideEngineRPM = true;
    car.engine->turboCharged = true;
    car.root->tractionWheelRPM2EngineRPM = 0;
    for (const Case c : {Case{3500, 1, 0, 1}, Case{5250, 1, 6, 1.375f}, Case{7000, 1, 12, 1.75f},
                         Case{7000, 0.5f, 6, 1.375f}, Case{2000, 1, 0, 1}}) {
        car.engine->engineRPM = c.rpm;
        car.engine->fuelInput = c.fuel;
        car.engine->VehiclePhysicsStep();
        EXPECT_NEAR(car.engine->turboChargePsi, c.psi, 1e-4) << c.rpm << " rpm, fuel " << c.fuel;
        const float plain = car.engine->NMCurve.evaluate(c.rpm) * 300 * c.fuel;
        EXPECT_NEAR(car.engine->producedTorqueAsNM, plain * c.gain, 1e-2) << c.rpm << " rpm, fuel " << c.fuel;
    }
    car.engine->engineRPM = 7000;
    car.engine->fuelInput = 1;
    car.engine->VehiclePhysicsStep();
    car.engine->fuelInput = 0;
    car.engine->VehiclePhysicsStep();
    EXPECT_TRUE(car.engine->turboBlowOut) << "the pressure fell with the throttle shut";
    car.engine->VehiclePhysicsStep();
    EXPECT_FALSE(car.engine->turboBlowOut) << "only on the step it falls";
    car.engine->fuelInput = 1;
    car.engine->engineRunning = false;
    car.engine->VehiclePhysicsStep();
    EXPECT_EQ(car.engine->turboChargePsi, 0) << "no boost from a stopped engine";
}

// The automatic clutch's target: pressed (1) up to the engage rpm; above it released (0) with
// throttle ≥ 0.1, or without throttle above 10 km/h either way; pressed while shifting or with
// the handbrake at ≥ 0.75. The smoothed value snaps to 1 past 0.95 and to 0 below 0.05.
TEST_F(NumbersTest, AutomaticClutchTargetAtItsThresholds) {
    struct Case {
        float rpm, throttle, speed;
        bool shifting;
        float handbrake, raw;
    };
    const Case cases[] = {
        {1000, 1, 0, false, 0, 1},     {1001, 0.1f, 0, false, 0, 0},   {1001, 0.09f, 0, false, 0, 1},
        {3000, 0, 10.5f, false, 0, 0}, {3000, 0, -10.5f, false, 0, 0}, {3000, 0, 10, false, 0, 1},
        {3000, 1, 50, true, 0, 1},     {3000, 1, 50, false, 0.75f, 1}, {3000, 1, 50, false, 0.74f, 0},
    };
    car.clutch->ReceiveOutput({200});
    for (const Case& c : cases) {
        car.root->engineRPM = c.rpm;
        car.root->throttleInput_V = c.throttle;
        car.root->speed = c.speed;
        car.root->shiftingNow = c.shifting;
        car.root->handbrakeInput_V = c.handbrake;
        car.clutch->VehiclePhysicsStep();
        EXPECT_EQ(car.clutch->clutchInputRaw, c.raw)
            << c.rpm << " rpm, throttle " << c.throttle << ", " << c.speed << " km/h, shifting " << c.shifting
            << ", handbrake " << c.handbrake;
        EXPECT_NEAR(car.clutch->producedTorqueAsNM, 200 * (1 - car.clutch->clutchInput), 1e-3);
    }

    struct Snap {
        float from, raw, to;
    };
    car.root->shiftingNow = false;
    car.root->handbrakeInput_V = 0;
    car.root->speed = 0;
    for (const Snap c : {Snap{0.96f, 1, 1}, Snap{0.04f, 0, 0}}) {
        car.clutch->clutchInput = c.from;
        car.clutch->velocity = 0;
        car.root->engineRPM = c.raw == 1 ? 500.0f : 3000.0f;
        car.root->throttleInput_V = 1;
        car.clutch->VehiclePhysicsStep();
        EXPECT_EQ(car.clutch->clutchInput, c.to) << "from " << c.from;
    }
    car.clutch->clutchInput = 0.5f;
    car.clutch->velocity = 0;
    car.clutch->VehiclePhysicsStep();
    EXPECT_GT(car.clutch->clutchInput, 0.05f) << "half way it moves smoothly, no snap";
    EXPECT_LT(car.clutch->clutchInput, 0.5f);
}

// Output = received × ratio[gear] × gear input, negated in reverse, shared equally between the
// listeners; Park and Neutral (and a shift under way, or a forced neutral) pass nothing.
TEST_F(NumbersTest, GearboxOutputPerGearState) {
    struct Case {
        GearState state;
        int gear;
        bool shifting, forceN, forceR;
        float gearInput, torque;
    };
    const Case cases[] = {
        {GearState::InForwardGear, 0, false, false, false, 1, 435},
        {GearState::InForwardGear, 2, false, false, false, 1, 166},
        {GearState::InForwardGear, 5, false, false, false, 1, 85},
        {GearState::InReverseGear, 0, false, false, false, 1, -435},
        {GearState::Neutral, 1, false, false, false, 0, 0},
        {GearState::Park, 1, false, false, false, 0, 0},
        {GearState::InForwardGear, 1, true, false, false, 0, 0},
        {GearState::InForwardGear, 1, false, true, false, 0, 0},
        {GearState::InForwardGear, 1, false, false, true, 1, -250},
        {GearState::InForwardGear, 1, false, true, true, 1, -250}, // reverse is applied last
    };
    car.gearbox->transmissionType = Qelv_Gearbox::TransmissionType::Manual;
    for (const Case& c : cases) {
        car.gearbox->currentGearState.gearState = c.state;
        car.gearbox->currentGear = c.gear;
        car.gearbox->shiftingNow = c.shifting;
        car.gearbox->forceToNGear = c.forceN;
        car.gearbox->forceToRGear = c.forceR;
        car.gearbox->ReceiveOutput({100});
        car.gearbox->VehiclePhysicsStep();
        const auto tag = testing::Message() << "state " << static_cast<int>(c.state) << ", gear " << c.gear;
        EXPECT_EQ(car.gearbox->gearInput, c.gearInput) << tag;
        EXPECT_NEAR(car.gearbox->producedTorqueAsNM, c.torque, 1e-3) << tag;
        EXPECT_NEAR(car.differential->receivedTorqueAsNM, c.torque, 1e-3) << tag << " (one listener)";
    }

    float second = 0;
    car.gearbox->forceToNGear = car.gearbox->forceToRGear = car.gearbox->shiftingNow = false;
    car.gearbox->currentGearState.gearState = GearState::InForwardGear;
    car.gearbox->currentGear = 0;
    car.gearbox->outputEvent.AddListener(*car.engine, [&second](Qelv_Output& o) { second = o.NM; });
    car.gearbox->VehiclePhysicsStep();
    EXPECT_NEAR(car.differential->receivedTorqueAsNM, 217.5f, 1e-3) << "two listeners share the torque";
    EXPECT_NEAR(second, 217.5f, 1e-3);
}

// One step carries the engine's torque through clutch, gearbox and differential to the wheels:
// N·m at the wheel = engine × (1 − clutch) × ratio × final drive / 2 per wheel (direct split).
TEST_F(NumbersTest, OneStepCarriesEngineTorqueToTheWheels) {
    car.engine->overrideEngineRPM = true;
    car.engine->engineRPM = 4500;
    car.engine->fuelInput = 1;
    car.clutch->overrideClutch = true;
    car.clutch->OverrideInput(0);
    car.gearbox->transmissionType = Qelv_Gearbox::TransmissionType::Manual;
    car.differential->differentialType = Qelv_DifferentialType::Direct;
    t.tick();
    const float expected = 300 * 1 * 4.35f * car.differential->finalDriveRatio / 2;
    EXPECT_NEAR(car.physics(car.rl).inputs().motorTorque, expected, 0.01f);
    EXPECT_NEAR(car.physics(car.rr).inputs().motorTorque, expected, 0.01f);
    EXPECT_EQ(car.physics(car.fl).inputs().motorTorque, 0) << "the front axle is not driven";
}

// Anti-roll: travel = clamp01((−y − radius) / travel length) per grounded wheel (1 when not
// grounded); F = (left − right) × antirollForce pushes the left side down and the right up,
// each only where its wheel is on the ground. Radius 0.33 m, travel 0.2 m.
TEST_F(NumbersTest, AntiRollForceFromTheTravelDifference) {
    struct Case {
        float yLeft, yRight;
        bool groundedLeft, groundedRight;
        float bar, left, right; // the bar's setting, then the pushes up at each wheel (N)
    };
    const Case cases[] = {
        {-0.43f, -0.33f, true, true, 500, -250, 250},
        {-0.33f, -0.43f, true, true, 500, 250, -250},
        {-0.43f, -0.43f, true, true, 500, 0, 0},
        {-0.63f, -0.43f, true, true, 500, -250, 250},
        {-0.53f, -0.33f, true, true, 1000, -1000, 1000},
        {-0.43f, -0.43f, false, true, 500, 0, 250}, // travel 1 on the left; only the right is pushed
    };
    car.body->setRecordForces(true);
    for (const Case& c : cases) {
        car.front->antirollForce = c.bar;
        car.fl->wheelHit = hitBelow(car.fl, c.yLeft);
        car.fr->wheelHit = hitBelow(car.fr, c.yRight);
        car.fl->isGrounded = c.groundedLeft;
        car.fr->isGrounded = c.groundedRight;
        const auto before = car.body->pendingForces().size();
        const float upLeft = pushUpAt(car.fl), upRight = pushUpAt(car.fr);
        car.front->VehiclePhysicsStep();
        EXPECT_EQ(car.body->pendingForces().size() - before,
                  static_cast<std::size_t>(c.groundedLeft) + static_cast<std::size_t>(c.groundedRight));
        EXPECT_NEAR(pushUpAt(car.fl) - upLeft, c.left, 0.01f) << c.yLeft << " / " << c.yRight;
        EXPECT_NEAR(pushUpAt(car.fr) - upRight, c.right, 0.01f) << c.yLeft << " / " << c.yRight;
    }
    car.fl->wheelHit = {}; // airborne: no contact at all, so no bar
    const auto before = car.body->pendingForces().size();
    car.front->VehiclePhysicsStep();
    EXPECT_EQ(car.body->pendingForces().size(), before);
}

// Steering helper, q = strength × 0.35: lateral velocity × (1 − q/4) and yaw rate × (1 − q/10)
// at once; velocity changes −(new lateral) × q/10 and q × steer/40 × clamp01((|v| − 10) / 50)
// sideways; yaw velocity changes −d × q/8 × (new yaw rate) and d × 0.75 q × steer/40 ×
// clamp01(|v| / 80), d the sign of the forward velocity.
TEST_F(NumbersTest, SteeringHelperDampsAndTurnsByItsFormula) {
    struct Case {
        float vx, vz, yawRate, steer;
    };
    car.stability->steerHelperStrength = 1;
    car.stability->tractionHelper = false;
    car.front->isGrounded = true;
    car.body->setRecordForces(true);
    const float q = 0.35f;
    for (const Case c : {Case{2, 20, 0.5f, 20}, Case{-1, -10, -0.4f, 10}, Case{0.5f, 4, 0.2f, -30}}) {
        car.body->setVelocity({c.vx, 0, c.vz});
        car.body->setAngularVelocity({0, c.yawRate, 0});
        car.root->speed = c.vz * 3.6f;
        car.root->steerAngle = c.steer;
        const auto first = car.body->pendingForces().size();
        car.stability->VehiclePhysicsStep();
        const float kmh = std::fabs(c.vz * 3.6f), d = c.vz < 0 ? -1.0f : 1.0f;
        const float vx = c.vx * (1 - 0.25f * q), yaw = c.yawRate * (1 - 0.1f * q);
        EXPECT_NEAR(car.body->velocity().x, vx, 1e-5) << c.vz;
        EXPECT_NEAR(car.body->angularVelocity().y, yaw, 1e-5) << c.vz;
        float side = 0, turn = 0;
        const auto& pushes = car.body->pendingForces();
        for (auto i = first; i < pushes.size(); ++i) {
            ASSERT_EQ(pushes[i].mode, vl::PushMode::VelocityChange);
            if (pushes[i].kind == vl::AppliedForce::Kind::Force)
                side += pushes[i].worldValue.x;
            else
                turn += pushes[i].value.y; // about the body's up axis
        }
        const float steer = c.steer / 40;
        EXPECT_NEAR(side, -vx * q * 0.1f + q * steer * std::clamp((kmh - 10) / 50, 0.0f, 1.0f), 1e-5) << c.vz;
        EXPECT_NEAR(turn, -d * 0.125f * q * yaw + d * 0.75f * q * steer * std::min(kmh / 80, 1.0f), 1e-5)
            << c.vz;
    }
}

// Traction helper: slide angle = −asin of the velocity's sideways share; steering against the
// slide sets the front sideways stiffness factor to 1 − clamp01(strength × |yaw rate|), else 1.
// Angular drag helper: drag = clamp01(|km/h| × strength / 1000) × 10.
TEST_F(NumbersTest, TractionAndAngularDragHelpers) {
    struct Traction {
        float vx, steer, yawRate, strength, factor;
    };
    car.stability->steeringHelper = false;
    car.front->isGrounded = true;
    for (const Traction c :
         {Traction{3, 10, 2, 0.1f, 0.8f}, Traction{-3, -10, -1, 0.1f, 0.9f}, Traction{3, -10, 2, 0.1f, 1},
          Traction{3, 10, 2, 1, 0}, Traction{0, 10, 2, 0.1f, 1}}) {
        car.body->setVelocity({c.vx, 0, 10});
        car.body->setAngularVelocity({0, c.yawRate, 0});
        car.front->steerAngle = c.steer;
        car.stability->tractionHelperStrength = c.strength;
        car.stability->VehiclePhysicsStep();
        EXPECT_NEAR(car.stability->angle, -std::asin(c.vx / std::hypot(c.vx, 10.0f)), 1e-5) << c.vx;
        EXPECT_FLOAT_EQ(car.stability->angularVelo, c.yawRate);
        EXPECT_NEAR(car.front->tractionHelpedSidewaysStiffness, c.factor, 1e-5)
            << "slide " << c.vx << ", steer " << c.steer;
    }

    struct Drag {
        float kmh, strength, drag;
    };
    car.stability->tractionHelper = false;
    car.stability->angularDragHelper = true;
    for (const Drag c :
         {Drag{0, 0.1f, 0}, Drag{100, 0.1f, 0.1f}, Drag{-100, 1, 1}, Drag{200, 1, 2}, Drag{2000, 1, 10}}) {
        car.root->speed = c.kmh;
        car.stability->angularDragHelperStrength = c.strength;
        car.stability->VehiclePhysicsStep();
        EXPECT_NEAR(car.body->angularDrag(), c.drag, 1e-5) << c.kmh << " km/h at " << c.strength;
    }
}

// Drift mode, one step from rest: the drift state moves toward vx² / 50 by clamp01(5 dt) = 0.1
// and gains |forward slip| / 2 under wheelspin. Rear forward curve: extremum − s and asymptote
// + s within 0.75..1.25; front: both − 2s within 0.375..1.25; sideways: both − s within
// 0.45..1. Authored curves: forward 1.0 / 0.8, sideways 1.0 / 0.9.
TEST_F(NumbersTest, DriftModeShapesTheFrictionCurves) {
    struct Case {
        float vx, forwardSlip, state;
        float rearExtremum, rearAsymptote, frontExtremum, frontAsymptote, sideExtremum, sideAsymptote;
    };
    const Case cases[] = {
        {5, 0, 0.05f, 0.95f, 0.85f, 0.9f, 0.7f, 0.95f, 0.85f},
        {5, 0.4f, 0.25f, 0.75f, 1.05f, 0.5f, 0.375f, 0.75f, 0.65f},
        {0, -0.5f, 0, 1, 0.8f, 1, 0.8f, 1, 0.9f}, // braking slip adds nothing
        {20, 0, 0.8f, 0.75f, 1.25f, 0.375f, 0.375f, 0.45f, 0.45f},
    };
    for (const Case& c : cases) {
        for (auto* w : {car.fl, car.rl}) {
            w->driftMode = true;
            w->sqrVel = 0;
            w->SetFrictionCurvesForward(0.4f, 1.0f, 0.8f, 0.8f);
            w->SetFrictionCurvesSideways(0.35f, 1.0f, 0.5f, 0.9f);
            car.physics(w).setHit(hitBelow(w, -0.43f, c.forwardSlip));
        }
        car.body->setVelocity({c.vx, 0, 10});
        car.fl->VehiclePhysicsStep();
        car.rl->VehiclePhysicsStep();
        const auto tag = testing::Message() << "vx " << c.vx << ", forward slip " << c.forwardSlip;
        EXPECT_NEAR(car.rl->sqrVel, c.state, 1e-5) << tag;
        const auto& rear = car.physics(car.rl);
        const auto& front = car.physics(car.fl);
        EXPECT_NEAR(rear.forwardFriction().extremumValue, c.rearExtremum, 1e-5) << tag;
        EXPECT_NEAR(rear.forwardFriction().asymptoteValue, c.rearAsymptote, 1e-5) << tag;
        EXPECT_NEAR(front.forwardFriction().extremumValue, c.frontExtremum, 1e-5) << tag;
        EXPECT_NEAR(front.forwardFriction().asymptoteValue, c.frontAsymptote, 1e-5) << tag;
        for (const auto* w : {&rear, &front}) {
            EXPECT_NEAR(w->sidewaysFriction().extremumValue, c.sideExtremum, 1e-5) << tag;
            EXPECT_NEAR(w->sidewaysFriction().asymptoteValue, c.sideAsymptote, 1e-5) << tag;
        }
        EXPECT_FLOAT_EQ(rear.forwardFriction().extremumSlip, 0.4f) << "slips stay as authored";
    }
}
