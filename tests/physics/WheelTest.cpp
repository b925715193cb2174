#include "PhysicsFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace vl::test {
namespace {

constexpr float kPi = 3.14159265f;

struct CarSpec {
    float mass = 1000;
    float radius = 0.35f;
    float suspension = 0.3f;
    SuspensionSpring spring{35000, 4500, 1.0f};
    // Both are half distances: mounts lie at ±0.8 and ±1.3, so the wheels are 1.6 m apart across
    // and 2.6 m along the car.
    float track = 0.8f, axle = 1.3f;
};

// A box body on four wheels whose mounts sit inside the body's own collider.
struct Car {
    Entity* root = nullptr;
    RigidBody* body = nullptr;
    Wheel* wheels[4] = {}; // FL, FR, RL, RR
    Wheel& fl() { return *wheels[0]; }
    Wheel& fr() { return *wheels[1]; }
    Wheel& rl() { return *wheels[2]; }
    Wheel& rr() { return *wheels[3]; }
    float forwardSpeed() const { return body->localVelocity().z; }
};

Car buildCar(World& world, Vec3 pos, const CarSpec& spec = {}) {
    Car car;
    car.root = &world.createEntity("Car");
    car.root->transform().setPosition(pos);
    Entity& shell = world.createEntity("Shell", car.root);
    // The shell spans y = -0.1 to 0.5 around the root, which encloses the mounts at y = 0. Each
    // wheel therefore has to look past its own body to find the ground.
    shell.transform().setLocalPosition({0, 0.2f, 0});
    shell.add<BoxShape>(Vec3{1.8f, 0.6f, 4});
    car.body = &car.root->add<RigidBody>();
    car.body->setMass(spec.mass);
    car.body->setAngularDrag(0.05f);
    // Mounts, names and Car::wheels share one order, FL, FR, RL, RR, which the accessors fl() to
    // rr() depend on.
    const Vec3 mounts[4] = {{-spec.track, 0, spec.axle},
                            {spec.track, 0, spec.axle},
                            {-spec.track, 0, -spec.axle},
                            {spec.track, 0, -spec.axle}};
    const char* names[4] = {"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i) {
        Entity& w = world.createEntity(names[i], car.root);
        w.transform().setLocalPosition(mounts[i]);
        Wheel& wheel = w.add<Wheel>();
        wheel.setRadius(spec.radius);
        wheel.setSuspensionDistance(spec.suspension);
        wheel.setSuspensionSpring(spec.spring);
        wheel.setMass(20);
        car.wheels[i] = &wheel;
    }
    return car;
}

// Mount height at which the settled wheels just touch a ground at y = 0.
float restHeight(const CarSpec& s) {
    // A quarter of the weight over the spring rate: 1000 · 9.81 / (4 · 35000) = 0.070 m. The mount
    // then rests at 0.3 - 0.070 + 0.35 = 0.58 m. The 20 kg wheels are not part of this load.
    const float sink = s.mass * 9.81f / (4 * s.spring.spring);
    return s.spring.targetPosition * s.suspension - sink + s.radius;
}

class WheelTest : public PhysicsTest {
protected:
    CarSpec spec;
    Car car;
    void SetUp() override {
        ground(0);
        // The extra 2 cm starts the springs at about 5 cm of compression instead of the static 7
        // cm, so the car still has to settle.
        car = buildCar(t.world, {0, restHeight(spec) + 0.02f, 0}, spec);
    }
};

TEST_F(WheelTest, CarSettlesToTheStaticCompressionAndStaysLevel) {
    steps(250);
    const float expected = spec.mass * 9.81f / (4 * spec.spring.spring);
    for (Wheel* w : car.wheels) {
        ASSERT_TRUE(w->isGrounded()) << w->entity().name();
        // Compression counts from the spring's rest point, targetPosition · suspension = 0.3 m, so
        // about 0.23 m of extension should remain.
        const float compression = spec.spring.targetPosition * spec.suspension - w->suspensionExtension();
        EXPECT_NEAR(compression, expected, expected * 0.05f) << w->entity().name();
        // Each wheel carries a quarter of the body's weight, 2452.5 N, within 5 %.
        EXPECT_NEAR(w->hit().force, spec.mass * 9.81f / 4, spec.mass * 9.81f / 4 * 0.05f);
        EXPECT_NEAR(w->hit().normal.y, 1, 1e-4f);
        EXPECT_EQ(w->hit().collider, t.world.findByName("Ground")->get<BoxShape>()) << "never its own body";
        EXPECT_NEAR(w->rpm(), 0, 0.5f);
    }
    EXPECT_LT(angle(car.root->transform().rotation(), Quat::identity()), 0.1f);
    const Vec3 p = car.root->transform().position();
    EXPECT_LT(std::hypot(p.x, p.z), 0.01f) << "no creep";
    // The wheel sits at its compression: its bottom touches the ground.
    EXPECT_NEAR(car.fl().worldCenter().y, spec.radius, 0.01f);
}

TEST_F(WheelTest, LockedWheelSlidingForwardReportsMinusOne) {
    steps(100);
    car.body->setVelocity({0, 0, 10});
    for (Wheel* w : car.wheels)
        w->setBrakeTorque(1e5f);
    // Two steps are enough to lock the wheels while the car still does nearly 10 m/s. The patch
    // then slides at the full ground speed, which is slip -1.
    steps(2);
    for (Wheel* w : car.wheels) {
        EXPECT_NEAR(w->hit().forwardSlip, -1, 0.02f) << w->entity().name();
        // Compared exactly: a brake that overshot zero would leave a small negative spin.
        EXPECT_EQ(w->rpm(), 0) << "the brake never reverses the spin";
    }
    steps(23); // 0.5 s in all: a sliding tyre at the asymptote (0.5) brakes at about 0.5 g
    // 0.5 · 9.81 m/s² over 0.5 s takes off about 2.45 m/s, leaving 7.55.
    EXPECT_NEAR(car.forwardSpeed(), 10 - 0.5f * 9.81f * 0.5f, 0.6f);
}

TEST_F(WheelTest, WheelSpinningOnIceReportsPositiveSlip) {
    steps(100);
    for (Wheel* w : {&car.rl(), &car.rr()}) {
        // The setter takes a whole curve, so the current one is copied and just its stiffness
        // lowered.
        FrictionCurve ice = w->forwardFriction();
        ice.stiffness = 0.05f;
        w->setForwardFriction(ice);
        // 600 N·m at a 0.35 m radius asks for about 1714 N, far more than the twentieth of normal
        // grip left under a load of about 2450 N, so the wheel spins up.
        w->setMotorTorque(600);
    }
    steps(50);
    for (Wheel* w : {&car.rl(), &car.rr()}) {
        EXPECT_GT(w->hit().forwardSlip, 0.5f) << w->entity().name();
        EXPECT_GT(w->rpm(), 300);
    }
    EXPECT_LT(car.forwardSpeed(), 1.5f);
    EXPECT_GT(car.forwardSpeed(), 0) << "a little grip still pushes forward";
}

TEST_F(WheelTest, RollingWheelTurnsAtGroundSpeed) {
    steps(100);
    car.body->setVelocity({0, 0, 5});
    steps(50);
    const float v = car.forwardSpeed();
    // The expected rpm follows from the speed left after rolling, so a car that had nearly stopped
    // would prove little.
    ASSERT_GT(v, 4);
    for (Wheel* w : car.wheels) {
        // Metres per second to turns per minute: at 5 m/s, 5 / 0.35 = 14.3 rad/s, or about 136
        // rpm.
        EXPECT_NEAR(w->rpm(), v / spec.radius * 60 / (2 * kPi), 5) << w->entity().name();
        EXPECT_NEAR(w->hit().forwardSlip, 0, 0.02f);
        EXPECT_NEAR(w->hit().sidewaysSlip, 0, 0.01f);
    }
    car.body->setVelocity({0, 0, -5});
    steps(20);
    EXPECT_LT(car.fl().rpm(), 0) << "rolling backwards turns it backwards";
}

TEST_F(WheelTest, SteadyRightTurnSlidesTheTyresOutward) {
    steps(50);
    float yawRate = 0;
    for (int i = 0; i < 400; ++i) {
        // A proportional speed hold at 10 m/s. The torque saturates at ±800 once the error passes
        // 2 m/s, and it turns negative if the car runs too fast.
        const float error = 10 - car.forwardSpeed();
        for (Wheel* w : {&car.rl(), &car.rr()})
            w->setMotorTorque(std::clamp(error * 400, -800.0f, 800.0f));
        car.fl().setSteerAngle(10);
        car.fr().setSteerAngle(10);
        steps(1);
        yawRate = car.body->angularVelocity().y;
    }
    EXPECT_NEAR(car.forwardSpeed(), 10, 0.5f);
    // Geometry alone gives a radius of 2.6 / tan 10° = 14.7 m and 10 / 14.7 = 0.68 rad/s; the
    // bound leaves room for tyre slip.
    EXPECT_GT(yawRate, 0.3f) << "positive about up is a right turn";
    for (Wheel* w : car.wheels) {
        // The patches slide toward the outside of the turn, i.e. along −right.
        EXPECT_LT(w->hit().sidewaysSlip, 0) << w->entity().name();
        EXPECT_GT(w->hit().sidewaysSlip, -0.35f) << w->entity().name() << " still gripping";
    }
    EXPECT_GT(car.root->transform().position().x, 5) << "went right";
}

TEST_F(WheelTest, AirborneWheelReportsNothingAndSpinsFromItsTorque) {
    // A wheel reaches at most 0.3 + 0.35 = 0.65 m below its mount, so at 5 m with gravity off none
    // can touch the ground.
    car.root->transform().setPosition({0, 5, 0});
    car.body->setUseGravity(false);
    // Damping would eat into the spin and spoil the exact 40 rad/s² worked out below.
    for (Wheel* w : car.wheels)
        w->setWheelDampingRate(0);
    car.fl().setMotorTorque(49); // I = 0.5 × 20 × 0.35² = 1.225: 40 rad/s²
    steps(25);
    for (Wheel* w : car.wheels) {
        EXPECT_FALSE(w->isGrounded());
        WheelHit hit;
        // groundHit must return false and leave the struct with no collider, force or point. A
        // wheel in the air hangs at its full suspension distance.
        EXPECT_FALSE(w->groundHit(hit));
        EXPECT_EQ(hit.collider, nullptr);
        EXPECT_EQ(hit.force, 0);
        EXPECT_EQ(hit.point, Vec3::zero());
        EXPECT_NEAR(w->suspensionExtension(), spec.suspension, 1e-6f);
    }
    // 40 rad/s² for 25 steps, or 0.5 s, gives 20 rad/s.
    EXPECT_NEAR(car.fl().angularSpeed(), 40 * 0.5f, 0.01f);
    car.fl().setMotorTorque(0);
    car.fl().setBrakeTorque(100);
    // The brake slows the wheel by 100 / 1.225 = 81.6 rad/s², so it stops after about 0.25 s and
    // must then stay at exactly zero for the other half of the run.
    steps(25);
    EXPECT_EQ(car.fl().angularSpeed(), 0);
}

TEST_F(WheelTest, DisabledWheelGivesNoSupport) {
    steps(100);
    // The car has settled first, so any later tilt comes from losing the front pair while the rear
    // pair still holds.
    car.fl().setEnabled(false);
    car.fr().setEnabled(false);
    steps(100);
    EXPECT_GT(angle(car.root->transform().rotation(), Quat::identity()), 2) << "the nose dropped";
}

// A symmetric car driven by equal torque on both rear wheels has nothing to turn it: its left
// and right wheels must get the same push, whatever order the solver visits them in.
TEST_F(PhysicsTest, EqualRearTorqueOnAFlatHeightfieldDrivesStraight) {
    auto data = std::make_shared<TerrainMap>(33, 33, Vec3{400, 10, 400});
    Entity& field = t.world.createEntity("Terrain");
    field.transform().setPosition({-200, 0, -200});
    field.add<HeightfieldCollider>(data);
    field.add<Terrain>(data);
    const CarSpec spec;
    Car car = buildCar(t.world, {0, restHeight(spec) + 0.02f, -150}, spec);
    steps(50);
    const Vec3 start = car.root->transform().position();
    ASSERT_LT(angle(car.root->transform().rotation(), Quat::identity()), 0.01f) << "settled level";
    // The worst values over the whole run are kept, so a swerve that later corrects itself still
    // fails.
    float worstOffset = 0, worstYaw = 0;
    for (int i = 0; i < 200; ++i) {
        // Two wheels push with 2 · 500 / 0.35 = 2857 N. On about 1040 kg, the spinning wheels
        // counted in, that is 2.75 m/s², or roughly 11 m/s and 22 m after 4 s, just above the two
        // limits below.
        car.rl().setMotorTorque(500);
        car.rr().setMotorTorque(500);
        steps(1);
        worstOffset = std::max(worstOffset, std::fabs(car.root->transform().position().x - start.x));
        // Yaw is measured from +z, the direction in which the car was built, so a straight drive
        // reads 0.
        const Vec3 heading = car.root->transform().rotation() * Vec3::forward();
        worstYaw = std::max(worstYaw, std::fabs(std::atan2(heading.x, heading.z)) * 180 / kPi);
    }
    EXPECT_GT(car.root->transform().position().z - start.z, 20) << "it really drove";
    EXPECT_GT(car.forwardSpeed(), 10);
    EXPECT_LT(worstOffset, 0.03f);
    EXPECT_LT(worstYaw, 0.05f);
    EXPECT_NEAR(car.body->angularVelocity().y, 0, 1e-4f);
    EXPECT_NEAR(car.rl().rpm(), car.rr().rpm(), 1e-3f * std::fabs(car.rl().rpm()));
    EXPECT_NEAR(car.rl().hit().sidewaysSlip, car.rr().hit().sidewaysSlip, 1e-4f);
}

// Two worlds fed the same inputs end in the same bits.
std::vector<float> drive() {
    // The world is built inside the function, so the second run inherits nothing from the first.
    // Inputs depend on the step number alone.
    TestWorld t;
    physics::install(t.world);
    Entity& g = t.world.createEntity("Ground");
    g.transform().setPosition({0, -0.5f, 0});
    g.add<BoxShape>(Vec3{400, 1, 400});
    CarSpec spec;
    Car car = buildCar(t.world, {0, restHeight(spec) + 0.1f, 0}, spec);
    Entity& cone = t.world.createEntity("Cone");
    cone.transform().setPosition({3, 0.3f, 25});
    cone.add<BoxShape>(Vec3{0.4f, 0.6f, 0.4f});
    cone.add<RigidBody>().setMass(2);
    PhysicsWorld& pw = physics::activeWorld(t.world);
    for (int i = 0; i < 300; ++i) {
        const float steer = 15 * std::sin(i * 0.03f);
        car.fl().setSteerAngle(steer);
        car.fr().setSteerAngle(steer);
        // Power for 150 steps, then coasting, then brakes from step 221, with a slow steering
        // sweep of ±15 throughout, so one run passes through several tyre states.
        car.rl().setMotorTorque(i < 150 ? 500.0f : 0.0f);
        car.rr().setMotorTorque(i < 150 ? 500.0f : 0.0f);
        for (Wheel* w : car.wheels)
            w->setBrakeTorque(i > 220 ? 1500.0f : 0.0f);
        pw.step(0.02f);
    }
    std::vector<float> out;
    // Seven floats per entity, car first, then four wheel speeds: 18 values. The caller reads
    // index 2 as the car's z, so the order matters.
    for (Entity* e : {car.root, &cone}) {
        const Vec3 p = e->transform().position();
        const Quat q = e->transform().rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    for (Wheel* w : car.wheels)
        out.push_back(w->rpm());
    return out;
}

TEST(WheelDeterminism, TwoIdenticalRunsGiveBitIdenticalPoses) {
    const auto a = drive();
    const auto b = drive();
    ASSERT_EQ(a.size(), b.size());
    // Compares bits, which is stricter than ==: even 0 against -0 would fail.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    EXPECT_GT(std::fabs(a[2]), 10) << "the car actually drove";
}

TEST_F(PhysicsTest, ScriptedWheelRecordsInputsAndKeepsItsReadouts) {
    Entity& root = t.world.createEntity("Car");
    // Without gravity or contacts nothing else moves this body, so an exact zero velocity later
    // shows that the wheel applied no force.
    root.add<RigidBody>().setUseGravity(false);
    Entity& we = t.world.createEntity("W", &root);
    auto& w = we.add<ScriptedWheel>();
    auto ground = PhysicsMaterial::make("asphalt");
    w.setRpm(120);
    w.setSlips(0.3f, -0.4f);
    w.setForce(2500);
    w.setMaterial(ground);
    w.setMotorTorque(150);
    w.setSteerAngle(-5);
    // Each step appends one record of the inputs in force at that moment. Two steps with different
    // inputs must therefore give two different records.
    steps(1);
    w.setBrakeTorque(300);
    w.setMotorTorque(0);
    steps(1);
    ASSERT_EQ(w.history().size(), 2u);
    EXPECT_EQ(w.history()[0].motorTorque, 150);
    EXPECT_EQ(w.history()[0].steerAngle, -5);
    EXPECT_EQ(w.history()[1].brakeTorque, 300);
    EXPECT_TRUE(w.history()[1].enabled);
    // The readouts were set before both steps and must survive them: stepping may not overwrite
    // scripted values.
    EXPECT_NEAR(w.rpm(), 120, 1e-3f);
    EXPECT_TRUE(w.isGrounded());
    EXPECT_EQ(w.hit().forwardSlip, 0.3f);
    EXPECT_EQ(w.hit().sidewaysSlip, -0.4f);
    EXPECT_EQ(w.hit().force, 2500);
    EXPECT_EQ(w.hit().material, ground);
    EXPECT_EQ(root.get<RigidBody>()->velocity(), Vec3::zero()) << "a scripted wheel pushes nothing";
    w.clearHit();
    EXPECT_FALSE(w.isGrounded());
    EXPECT_EQ(w.hit().material, nullptr);
}

// Every setter refuses a non-finite value with an error and keeps what it had; finite values
// out of range are clamped.
TEST_F(WheelTest, NonFiniteValuesKeepThePreviousOneWithAnError) {
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    Wheel& w = car.fl();
    // Non-zero inputs are set first, so a setter that fell back to zero instead of keeping the old
    // value would show up.
    w.setMotorTorque(120);
    w.setBrakeTorque(80);
    w.setSteerAngle(12);
    w.setWheelDampingRate(0.5f);
    w.setForceAppPointDistance(0.1f);
    w.setBumpStop({0.03f, 1e5f});
    // Copies, taken before the bad calls, to compare with the wheel's state afterwards.
    const WheelSetup setup = w.setup();
    const WheelInputs inputs = w.inputs();
    // what must match the text the log writes after "ignored a non-finite ". A label may repeat
    // where the bad number goes into another field of the same struct.
    struct Case {
        const char* what;
        std::function<void(float)> set;
    } cases[] = {
        {"radius", [&](float x) { w.setRadius(x); }},
        {"mass", [&](float x) { w.setMass(x); }},
        {"suspension distance", [&](float x) { w.setSuspensionDistance(x); }},
        {"suspension spring",
         [&](float x) {
             w.setSuspensionSpring({x, 100, 0.5f});
         }},
        {"suspension spring",
         [&](float x) {
             // The other two numbers are valid here, yet the whole spring must be refused; a
             // partial update would change the set-up compared below.
             w.setSuspensionSpring({100, 100, x});
         }},
        {"bump stop",
         [&](float x) {
             w.setBumpStop({x, 1});
         }},
        {"force application point", [&](float x) { w.setForceAppPointDistance(x); }},
        {"sub-step speed threshold", [&](float x) { w.setVehicleSubsteps(x, 2, 2); }},
        {"motor torque", [&](float x) { w.setMotorTorque(x); }},
        {"brake torque", [&](float x) { w.setBrakeTorque(x); }},
        {"steer angle", [&](float x) { w.setSteerAngle(x); }},
        {"damping rate", [&](float x) { w.setWheelDampingRate(x); }},
        {"forward friction curve",
         [&](float x) {
             w.setForwardFriction({0.2f, x, 0.5f, 0.5f, 1});
         }},
        {"sideways friction curve",
         [&](float x) {
             w.setSidewaysFriction({0.2f, 1, 0.5f, 0.5f, x});
         }},
    };
    for (const auto& c : cases)
        for (float bad : {nan, inf, -inf}) {
            // Cleared before each call, so a message from an earlier value cannot satisfy the
            // check.
            t.world.log().clearCaptured();
            c.set(bad);
            EXPECT_TRUE(
                t.world.log().contains(std::string("ignored a non-finite ") + c.what, LogLevel::Error))
                << c.what << " " << bad;
        }
    EXPECT_EQ(std::memcmp(&w.setup(), &setup, sizeof setup), 0) << "the set-up is unchanged";
    EXPECT_EQ(w.inputs().motorTorque, inputs.motorTorque);
    EXPECT_EQ(w.inputs().brakeTorque, inputs.brakeTorque);
    EXPECT_EQ(w.inputs().steerAngle, inputs.steerAngle);
    EXPECT_EQ(w.inputs().wheelDampingRate, inputs.wheelDampingRate);
    EXPECT_EQ(w.inputs().forwardFriction.extremumValue, inputs.forwardFriction.extremumValue);
    EXPECT_EQ(w.inputs().sidewaysFriction.stiffness, inputs.sidewaysFriction.stiffness);

    // Finite values out of range are clamped, without an error.
    t.world.log().clearCaptured();
    w.setRadius(-1);
    w.setBrakeTorque(-5);
    // Each field is clamped on its own: the negative rate becomes 0 and a target of 2 becomes 1.
    w.setSuspensionSpring({-1, -1, 2});
    EXPECT_EQ(w.radius(), 1e-3f);
    EXPECT_EQ(w.brakeTorque(), 0);
    EXPECT_EQ(w.suspensionSpring().spring, 0);
    EXPECT_EQ(w.suspensionSpring().targetPosition, 1);
    EXPECT_FALSE(t.world.log().contains("non-finite"));
}

// A load the spring alone cannot carry ends on the bump stop, short of full compression.
TEST_F(WheelTest, OverloadedCarRestsOnTheBumpStop) {
    for (Wheel* w : car.wheels)
        w->setSuspensionSpring({5000, 2000, 1.0f}); // 1.5 kN at full compression, 2.45 kN of load
    // At full compression the spring gives 5000 · 0.3 = 1500 N, so the stop has to supply the
    // other 950 N or so. An extension between zero and the stop's length means that it is engaged
    // but not used up.
    steps(300);
    for (Wheel* w : car.wheels) {
        ASSERT_TRUE(w->isGrounded());
        EXPECT_GT(w->suspensionExtension(), 0) << w->entity().name();
        EXPECT_LT(w->suspensionExtension(), w->bumpStop().length) << w->entity().name();
        EXPECT_EQ(w->groundPenetration(), 0) << w->entity().name();
    }
}

// The suspension pushes along the ground's normal: a body resting tilted on its springs is
// not pushed along flat ground.
TEST_F(WheelTest, TiltedBodyOnFlatGroundIsNotPushedAlong) {
    // Stiffer springs at the front: the body rests nose-up.
    car.fl().setSuspensionSpring({70000, 4500, 1.0f});
    car.fr().setSuspensionSpring({70000, 4500, 1.0f});
    // Sixty simulated seconds, so even a tiny sideways push would add up to a visible drift.
    steps(3000);
    // The front springs sink 2452 / 70000 = 0.035 m and the rear ones 0.070 m. That difference
    // over the 2.6 m between the axles tilts the body by about 0.77°.
    EXPECT_GT(angle(car.root->transform().rotation(), Quat::identity()), 0.5f) << "it does rest tilted";
    const Vec3 p = car.root->transform().position();
    EXPECT_LT(std::hypot(p.x, p.z), 0.01f);
}

TEST(FrictionCurveShape, RisesToTheExtremumAndSettlesOnTheAsymptote) {
    // In order: extremum slip and value, asymptote slip and value, stiffness. The result depends
    // on the size of the slip and not its sign, as the -0.4 check shows.
    const FrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    EXPECT_EQ(c.evaluate(0), 0);
    EXPECT_NEAR(c.evaluate(0.4f), 1.0f, 1e-6f);
    EXPECT_NEAR(c.evaluate(-0.4f), 1.0f, 1e-6f);
    EXPECT_NEAR(c.evaluate(0.8f), 0.5f, 1e-6f);
    EXPECT_NEAR(c.evaluate(3), 0.5f, 1e-6f);
    // A straight line from the origin to the peak would give exactly 0.5 here, so the rise has to
    // bulge above it.
    EXPECT_GT(c.evaluate(0.2f), 0.5f);
    EXPECT_LT(c.evaluate(0.2f), 1.0f);
    EXPECT_GT(c.evaluate(0.5f), c.evaluate(0.7f));
}

} // namespace
} // namespace vl::test
