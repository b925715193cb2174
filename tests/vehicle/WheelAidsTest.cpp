// The wheel, the stability aids, aerodynamics and behaviour presets on scripted wheels.
#include "VehicleFixture.h"

#include "engine/physics/Terrain.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vehicle_test;

namespace {
struct WheelTest : ScriptedCarTest {
    // Puts a hand-made contact under a wheel of the fixture's car. The point is worked out from
    // where the wheel is now, so call it again after moving the car. The contact stays until
    // setHit or clearHit replaces it, and without a collider argument it refers to the ground box.
    void touch(Qelv_WheelCollider* w, const std::string& material, vl::Collider* collider = nullptr) {
        vl::WheelHit hit;
        hit.point = w->transform().position() + vl::Vec3{0, -0.6f, 0};
        hit.normal = vl::Vec3::up();
        hit.collider = collider ? collider : ground;
        hit.material = vl::PhysicsMaterial::make(material);
        hit.force = 3000;
        car.physics(w).setHit(hit);
    }
};
} // namespace

TEST_F(WheelTest, SmallNegativeTorqueIsDroppedAndReverseTorquePasses) {
    struct Case {
        float requested, applied;
    };
    // The wheel is a front one, which the drivetrain does not drive, so the request is the only
    // torque it gets. A request of -0.5 is dropped, while -2 and 150 pass unchanged.
    for (const Case c : {Case{-0.5f, 0}, Case{-2, -2}, Case{150, 150}}) {
        car.fl->AddMotorTorque(c.requested);
        t.tick();
        EXPECT_FLOAT_EQ(car.physics(car.fl).inputs().motorTorque, c.applied) << c.requested;
        // The step uses up the request, so torque has to be added again for each step.
        EXPECT_EQ(car.fl->motorTorque, 0);
    }
}

TEST_F(WheelTest, FullEspCutWithFullSidewaysSlipLeavesNoTorque) {
    car.fl->wheelSlipAmountSideways = 1;
    car.fl->AddMotorTorque(200);
    // The cut and the sideways slip are both at 1, which takes the 200 down to exactly 0. The cut
    // request is cleared by the step as well.
    car.fl->CutTractionESP(1);
    t.tick();
    EXPECT_EQ(car.physics(car.fl).inputs().motorTorque, 0);
    EXPECT_EQ(car.fl->cutTractionESP, 0);
}

TEST_F(WheelTest, AbsCutAndBrakeAreConsumedEachStep) {
    car.fl->AddBrakeTorque(1000);
    car.fl->CutBrakeABS(0.5f);
    t.tick();
    // 1000 of brake torque with a cut of 0.5 leaves 500. Nothing is added before the second tick,
    // so that one must apply 0.
    EXPECT_FLOAT_EQ(car.physics(car.fl).inputs().brakeTorque, 500);
    t.tick();
    EXPECT_FLOAT_EQ(car.physics(car.fl).inputs().brakeTorque, 0);
}

TEST_F(WheelTest, FullHandbrakeLowersSidewaysStiffnessTo80Percent) {
    car.inputs->handbrakeInput = 1;
    t.frames(3);
    // The rear axle takes the handbrake, so its wheel drops to 0.8 while the front wheel keeps 1.
    EXPECT_NEAR(car.physics(car.rl).inputs().sidewaysFriction.stiffness, 0.8f, 1e-5);
    EXPECT_NEAR(car.physics(car.fl).inputs().sidewaysFriction.stiffness, 1.0f, 1e-5);
}

TEST_F(WheelTest, DeflateHalvesStiffnessAndShrinksTheRadiusUntilInflated) {
    car.fl->Deflate();
    EXPECT_TRUE(car.fl->deflated);
    // The radius changes inside Deflate itself, to 0.8 * 0.33 = 0.264, while the halved stiffness
    // reaches the physics wheel with the next step. Inflate brings the radius back to 0.33 at
    // once.
    EXPECT_FLOAT_EQ(car.physics(car.fl).radius(), 0.8f * 0.33f);
    t.tick();
    EXPECT_FLOAT_EQ(car.physics(car.fl).inputs().forwardFriction.stiffness, 0.5f);
    car.fl->Inflate();
    EXPECT_FLOAT_EQ(car.physics(car.fl).radius(), 0.33f);
    EXPECT_FALSE(car.fl->deflated);
}

TEST_F(WheelTest, SteeringTenDegreesRightTurnsTheInnerWheelMore) {
    car.fl->ApplySteering(10);
    car.fr->ApplySteering(10);
    // In a right turn the right wheel is the inner one and gets more than the 10 degrees asked
    // for, the left one less. Turning left mirrors this, so the left wheel then gets -11.53.
    EXPECT_NEAR(car.physics(car.fr).steerAngle(), 11.53f, 0.01);
    EXPECT_NEAR(car.physics(car.fl).steerAngle(), 9.21f, 0.01);
    car.fl->ApplySteering(-10);
    EXPECT_NEAR(car.physics(car.fl).steerAngle(), -11.53f, 0.01);
}

TEST_F(WheelTest, GroundMaterialSetsFrictionAndDamping) {
    touch(car.fl, "Grass");
    t.tick();
    EXPECT_EQ(car.fl->groundIndex, 1);
    EXPECT_TRUE(car.fl->isGrounded);
    // The expected values are read from the asset, so retuning grass does not break the test;
    // moving grass away from index 1 does.
    const auto& grass = Qelv_GroundMaterials::Instance()->frictions[1];
    EXPECT_FLOAT_EQ(car.physics(car.fl).inputs().forwardFriction.stiffness, grass.forwardStiffness);
    EXPECT_FLOAT_EQ(car.physics(car.fl).inputs().wheelDampingRate, grass.damp);

    car.physics(car.fl).clearHit();
    t.tick();
    EXPECT_FALSE(car.fl->isGrounded);
    EXPECT_EQ(car.fl->groundIndex, 0);
}

TEST_F(WheelTest, MissingOrEmptyGroundAssetGivesNeutralFrictionAndOneError) {
    // The empty asset replaces the default before the second car is built, so that car's wheels
    // start with no ground entries to look up.
    Qelv_WorldAsset<Qelv_GroundMaterials>::Set(std::make_unique<Qelv_GroundMaterials>());
    auto other = makeScriptedCar(t.world);
    t.tick();
    for (auto* w : {other.fl, other.fr, other.rl, other.rr}) {
        // The contact is filled in by hand because touch() works on the fixture's own car. That
        // car is given no contact in this test, so the errors counted below belong to the second
        // car.
        vl::WheelHit hit;
        hit.point = w->transform().position() + vl::Vec3{0, -0.6f, 0};
        hit.normal = vl::Vec3::up();
        hit.collider = ground;
        hit.material = vl::PhysicsMaterial::make("Grass");
        other.physics(w).setHit(hit);
    }
    t.frames(10);
    EXPECT_EQ(other.fl->groundIndex, 0);
    EXPECT_FLOAT_EQ(other.physics(other.fl).inputs().forwardFriction.stiffness, 1.0f);
    EXPECT_FLOAT_EQ(other.physics(other.fl).inputs().wheelDampingRate, 1.0f);
    // One error per wheel, not one per step.
    int errors = 0;
    for (const auto& e : t.world.log().captured())
        if (e.text.find("uses neutral ground friction") != std::string::npos) ++errors;
    // Four wheels over ten frames would give 40 messages if each step logged one.
    EXPECT_EQ(errors, 4);
}

// Two terrains lie on exactly the same spot with different layers, so the position of the contact
// cannot tell them apart; the answer has to come from the collider in the hit.
TEST_F(WheelTest, TerrainLookupUsesTheHitTerrainAndClampsPastTheEdge) {
    auto makeTerrain = [&](const char* name, vl::Vec3 corner,
                           int layerWithWeight) -> vl::HeightfieldCollider* {
        auto data = std::make_shared<vl::TerrainMap>(2, 2, vl::Vec3{20, 1, 20});
        data->setAlphamapResolution(2, 2, 4);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                // All four texels carry full weight on one layer, so the result does not depend on
                // which texel is read inside the terrain or at its edge.
                data->setSplatWeight(y, x, 0, 0);
                data->setSplatWeight(y, x, layerWithWeight, 1);
            }
        auto& e = t.world.createEntity(name);
        // A corner at -10 and a size of 20 span -10 to 10 in x and z, which takes in the car at
        // the origin.
        e.transform().setPosition(corner);
        e.add<vl::Terrain>(data);
        return &e.add<vl::HeightfieldCollider>(data);
    };
    makeTerrain("Sand", {-10, 0, -10}, 2);
    auto* ice = makeTerrain("Ice", {-10, 0, -10}, 3);
    auto* scene = Qelv_SceneManager::Instance();
    // Has to run after both terrains exist, since the manager's list is expected to hold the two
    // of them.
    scene->InitTerrains();
    ASSERT_EQ(scene->terrains.size(), 2u);

    touch(car.fl, "Terrain", ice);
    t.tick();
    EXPECT_EQ(car.fl->groundIndex, 3);

    // Far past the edge the wheel reads the edge texel.
    car.root->transform().setPosition({500, 0, 500});
    // Repeated because the contact point must move with the car: it is now near 500, while the
    // terrain ends at 10.
    touch(car.fl, "Terrain", ice);
    t.tick();
    EXPECT_EQ(car.fl->groundIndex, 3);
}

TEST_F(WheelTest, WheelOutsideAnAxleUsesFullTractionFactor) {
    // With the link in place this would pull the stiffness below 1. Both directions of the link
    // are cut below, because the axle's step would otherwise restore the wheel's side of it.
    car.front->tractionHelpedSidewaysStiffness = 0.5f;
    car.fl->connectedAxle = {};
    // The axle links its wheels in its step; a wheel no axle links keeps factor 1.
    car.front->leftWheelCollider = {};
    t.tick();
    EXPECT_FLOAT_EQ(car.physics(car.fl).inputs().sidewaysFriction.stiffness, 1.0f);
}

TEST_F(WheelTest, LeavingTheGroundFadesSlipsAndEndsTheSkid) {
    touch(car.fl, "Asphalt");
    car.physics(car.fl).setSlips(0.9f, 0.5f);
    car.body->setVelocity({0, 0, 10});
    t.frames(30);
    // A value of 0 or more means a skid mark is in progress; -1, expected after takeoff, means
    // there is none to continue.
    EXPECT_GE(car.fl->lastSkidmark, 0);
    EXPECT_TRUE(car.fl->isSkidding);
    car.physics(car.fl).clearHit();
    t.frames(60);
    EXPECT_EQ(car.fl->lastSkidmark, -1);
    EXPECT_LT(car.fl->totalSlip, 0.01f);
}

// A wheel that leaves the ground keeps nothing of its last contact: the anti-roll bar stops
// pushing, the bump readout shows the load going, and the drift state stops climbing on the
// last contact's wheelspin.
TEST_F(WheelTest, AirborneWheelKeepsNoContact) {
    for (auto* w : {car.fl, car.fr}) {
        touch(w, "Asphalt");
        w->driftMode = true;
    }
    // Different compressions left and right, and wheelspin: the bar pushes, the drift state grows.
    vl::WheelHit deep = car.fl->WheelCollider()->hit();
    deep.point = car.fl->transform().position() + vl::Vec3{0, -0.45f, 0};
    deep.forwardSlip = 0.8f;
    car.physics(car.fl).setHit(deep);
    car.body->setRecordForces(true);
    t.tick(); // the wheels take up their contacts
    // Pushes at a point during one step (no physics world runs here to consume them).
    const auto barPushesInAStep = [&] {
        // Recorded forces pile up in the list, so the pushes of one step are the difference
        // between the counts before and after it.
        const auto pushes = [&] {
            return std::count_if(car.body->pendingForces().begin(), car.body->pendingForces().end(),
                                 [](const vl::AppliedForce& f) { return f.atPoint; });
        };
        const auto before = pushes();
        t.tick();
        return pushes() - before;
    };
    // This has to hold first: if the bar did not push while both wheels are grounded, finding no
    // push later would prove nothing.
    ASSERT_EQ(barPushesInAStep(), 2) << "both grounded, at different travel";

    car.physics(car.fl).clearHit();
    t.tick(); // the axle steps before its wheels: it sees the takeoff one step late
    // The readout is the change in contact force over the step: 3000 from touch() down to 0 gives
    // -3000.
    EXPECT_FLOAT_EQ(car.fl->bumpForce, -3000) << "the bump readout shows the load going";
    const float drift = car.fl->sqrVel;
    const auto pushesAirborne = barPushesInAStep();
    EXPECT_FALSE(car.fl->isGrounded);
    EXPECT_EQ(car.fl->wheelHit.collider, nullptr);
    EXPECT_EQ(car.fl->wheelHit.point, vl::Vec3::zero());
    EXPECT_EQ(car.fl->wheelHit.force, 0);
    EXPECT_EQ(pushesAirborne, 0) << "no bar force with a wheel in the air";
    EXPECT_LE(car.fl->sqrVel, drift) << "no wheelspin read from a contact that is gone";
}

TEST_F(WheelTest, MissingWheelModelDisablesTheWheel) {
    t.world.templates().add("Test/NoModel", [](vl::Entity& root) {
        root.add<Qelv_CarController>();
        auto& w = root.world().createEntity("Wheel", &root);
        w.add<vl::ScriptedWheel>();
        w.add<Qelv_WheelCollider>();
    });
    auto* e = t.world.instantiate("Test/NoModel", {}, vl::Quat::identity());
    // No tick is run, so the wheel must have found the missing model and disabled itself during
    // instantiation.
    EXPECT_FALSE(e->childNamed("Wheel")->get<Qelv_WheelCollider>()->enabled());
    EXPECT_TRUE(t.logged("Wheel model is not selected for Wheel. Disabling this wheelcollider."));
}

namespace {
struct AidsTest : WheelTest {};
} // namespace

TEST_F(AidsTest, EspBrakesOnlyTheFrontRightForAFrontSlide) {
    car.fl->wheelSlipAmountSideways = 0.3f;
    car.fr->wheelSlipAmountSideways = 0.3f;
    car.rl->wheelSlipAmountSideways = 0.1f;
    car.rr->wheelSlipAmountSideways = 0.1f;
    // The step is called directly rather than through a tick, so the slips set by hand are still
    // in place and the brake requests are still on the wheels to be read.
    car.stability->VehiclePhysicsStep();
    EXPECT_TRUE(car.stability->ESPEngaged);
    EXPECT_FLOAT_EQ(car.fl->brakeTorque, 0);
    // The expected torque is 0.2 * 0.05, one percent of the front axle's maximum brake torque.
    EXPECT_NEAR(car.fr->brakeTorque, 0.2f * car.front->maxBrakeTorque * 0.05f, 1e-3);
    EXPECT_FLOAT_EQ(car.rl->brakeTorque, 0);
    EXPECT_FLOAT_EQ(car.rr->brakeTorque, 0);
}

TEST_F(AidsTest, TcsWhileReversingCutsOnlyBackwardSpin) {
    car.gearbox->transmissionType = Qelv_Gearbox::TransmissionType::Manual;
    car.gearbox->currentGearState.gearState = Qelv_Gearbox::GearState::InReverseGear;
    t.frames(2);
    // The rest of the test means nothing unless the car really counts as reversing, so this is an
    // ASSERT.
    ASSERT_EQ(car.root->direction, -1);
    // The two slips have the same size and opposite signs, so the sign alone decides. In reverse,
    // negative slip is the driven direction and gets the full cut; positive slip gets none.
    car.rl->wheelSlipAmountForward = -0.4f;
    car.rr->wheelSlipAmountForward = 0.4f;
    car.stability->VehiclePhysicsStep();
    EXPECT_FLOAT_EQ(car.rl->cutTractionTCS, 1);
    EXPECT_FLOAT_EQ(car.rr->cutTractionTCS, 0);
    EXPECT_TRUE(car.stability->TCSEngaged);
}

TEST_F(AidsTest, AbsNeverActsWithoutBrakeInput) {
    car.rl->wheelSlipAmountForward = -1;
    car.stability->VehiclePhysicsStep();
    EXPECT_FALSE(car.stability->ABSEngaged);
    EXPECT_EQ(car.rl->cutBrakeABS, 0);
    car.inputs->brakeInput = 1;
    t.frames(2);
    // Set again because the two frames in between let the wheel work out its own slip.
    car.rl->wheelSlipAmountForward = -1;
    car.stability->VehiclePhysicsStep();
    EXPECT_TRUE(car.stability->ABSEngaged);
    EXPECT_EQ(car.rl->cutBrakeABS, 1);
}

TEST_F(AidsTest, AirDragOpposesTheMotionWhateverTheGear) {
    car.body->setRecordForces(true);
    for (float vz : {-10.0f, 10.0f}) {
        car.body->setVelocity({0, 0, vz});
        t.tick(); // the root reads the new speed
        car.aero->VehiclePhysicsStep();
        float drag = 0;
        // Old forces stay in the list since no physics world consumes them. The loop keeps the
        // last match, which is the one from the step just called.
        for (const auto& f : car.body->pendingForces())
            if (f.frame == vl::AppliedForce::Frame::Body && f.value.z != 0) drag = f.value.z;
        // A negative product means opposite signs: motion at -10 needs a positive force and motion
        // at 10 a negative one.
        EXPECT_LT(drag * vz, 0) << vz;
    }
}

TEST(AeroFrame, CentreOfMassIsTakenInTheRootFrame) {
    TestWorld t;
    settingsWithoutPresets();
    auto car = makeScriptedCar(t.world, {}, [](vl::Entity& root) {
        auto* aero = root.childNamed("Aero");
        // The pose is set in the tweak, before the part starts. The result lies 0.3 below the
        // part, 0.5 - 0.3 = 0.2, and keeps z at 1; reading the offset through the part's 90 degree
        // yaw would move z into x.
        aero->transform().setLocalPose({0, 0.5f, 1}, vl::Quat::euler(0, 90, 0));
    });
    t.tick();
    const vl::Vec3 com = car.body->centerOfMass();
    EXPECT_NEAR(com.x, 0, 1e-4);
    EXPECT_NEAR(com.y, 0.2f, 1e-4);
    EXPECT_NEAR(com.z, 1, 1e-4);
}

TEST_F(AidsTest, CarOnItsSideIsPutBackUprightOnlyWhenSlow) {
    car.root->transform().setRotation(vl::Quat::euler(0, 30, 90));
    // 10 km/h in metres per second. The 200 frames are 4 s, longer than the 3 s wait, yet the car
    // must stay on its side, and the time spent moving must not count towards the wait that
    // follows.
    car.body->setVelocity({0, 0, 10 / 3.6f});
    t.frames(200);
    EXPECT_NEAR(car.root->transform().eulerAngles().z, 90, 1);

    car.body->setVelocity({});
    const float y = car.root->transform().position().y;
    t.frames(140);
    EXPECT_NEAR(car.root->transform().eulerAngles().z, 90, 1); // not yet 3 s
    // Brings the standstill to 160 frames, or 3.2 s. The car is then upright with its heading of
    // 30 kept, and 3 higher than before; without physics it does not fall back.
    t.frames(20);
    const vl::Vec3 e = car.root->transform().eulerAngles();
    EXPECT_NEAR(e.z, 0, 0.01);
    EXPECT_NEAR(e.y, 30, 0.01);
    EXPECT_NEAR(car.root->transform().position().y, y + 3, 1e-3);
}

namespace {
// Installs settings with a single preset but builds no car, so each test can still change the
// selection first.
struct PresetTest : ::testing::Test {
    TestWorld t;
    Qelv_Settings* settings = nullptr;
    void SetUp() override {
        auto s = std::make_unique<Qelv_Settings>();
        Qelv_Settings::BehaviorType p;
        p.behaviorName = "Test";
        p.ABS = false;
        p.driftMode = true;
        p.differentialType = Qelv_DifferentialType::Direct;
        p.steeringHelperStrengthMinimum = 0.3f;
        p.gearShiftingDelayMaximum = 0.1f;
        p.gearShiftingDelayMinimum = 0.05f;
        p.antiRollMinimum = 1500;
        p.forwardExtremumValue_F = 0.7f;
        p.forwardExtremumValue_R = 0.6f;
        s->behaviorTypes = {p};
        s->overrideBehavior = true;
        // Taken before the move, which leaves s null. The settings object itself lives on with its
        // new owner, so tests can keep editing it through this pointer.
        settings = s.get();
        Qelv_WorldAsset<Qelv_Settings>::Set(std::move(s));
    }
};
} // namespace

TEST_F(PresetTest, SelectedPresetIsAppliedOnePhysicsStepAfterEnabling) {
    auto car = makeScriptedCar(t.world);
    // Right after building, the part still has its own value, which shows that the preset arrives
    // later and not during construction.
    EXPECT_TRUE(car.stability->ABS);
    t.frames(2);
    EXPECT_FALSE(car.stability->ABS);
    EXPECT_FLOAT_EQ(car.stability->steerHelperStrength, 0.3f);
    EXPECT_FLOAT_EQ(car.gearbox->shiftingTime, 0.1f);
    EXPECT_FLOAT_EQ(car.front->antirollForce, 1500);
    EXPECT_EQ(car.differential->differentialType, Qelv_DifferentialType::Direct);
    EXPECT_TRUE(car.fl->driftMode);
    // Front wheels take the value ending in _F, 0.7, and rear wheels the one ending in _R, 0.6.
    EXPECT_FLOAT_EQ(car.fl->forwardFrictionCurve_Def.extremumValue, 0.7f);
    EXPECT_FLOAT_EQ(car.rl->forwardFrictionCurve_Def.extremumValue, 0.6f);
}

TEST_F(PresetTest, NoSelectedPresetMeansNothingAppliedAndNoDriftHelper) {
    struct Case {
        bool overrideBehavior;
        int index;
    };
    // Three ways to have no preset: the override switched off with a valid index, an index past
    // the single entry, and a negative index.
    for (const Case c : {Case{false, 0}, Case{true, 5}, Case{true, -1}}) {
        settings->overrideBehavior = c.overrideBehavior;
        settings->behaviorSelectedIndex = c.index;
        EXPECT_EQ(settings->SelectedBehaviorType(), nullptr);
        // The cars of earlier cases stay in the world; each new one gets its own template, so they
        // do not clash.
        auto car = makeScriptedCar(t.world);
        car.body->setRecordForces(true);
        t.frames(3);
        EXPECT_TRUE(car.stability->ABS);
        EXPECT_FALSE(car.fl->driftMode);
    }
}

TEST_F(PresetTest, SelectionChangedBeforeTheStepAppliesNothing) {
    auto car = makeScriptedCar(t.world);
    // Index 3 is out of range with one preset, so the delayed routine finds nothing selected even
    // though index 0 was valid when the car was built.
    settings->behaviorSelectedIndex = 3; // the routine reads the selection when it runs
    t.frames(2);
    EXPECT_TRUE(car.stability->ABS);
}

TEST_F(PresetTest, AngleValuedSteeringCurveCannotPushTheSteerInputPastFullLock) {
    auto car = makeScriptedCar(t.world);
    t.frames(2);
    // The curve gives 40 at speed 0, an angle rather than a factor up to 1. Multiplied with a full
    // input of 1 it would give 40, so the input part has to hold the result at 1 for the axle to
    // stay within its maximum angle.
    car.input->steeringCurve = Qelv_Curve{{0, 40, 0, 0}, {200, 5, 0, 0}};
    car.inputs->steerInput = 1;
    t.frames(2);
    EXPECT_FLOAT_EQ(car.input->steerInput, 1);
    EXPECT_LE(car.front->steerAngle, car.front->maxSteerAngle);
}
