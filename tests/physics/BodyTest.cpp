/*
 * Checks rigid bodies, colliders and terrain against results worked out by hand. Most tests build
 * a scene through the PhysicsTest fixture, set up the body, queue pushes, advance with steps() and
 * only then read velocities and poses, since pushes take effect in a step and not when they are
 * added. The expected numbers assume that steps(1) covers 0.02 s, so changing that step breaks
 * many of them. The install test at the end makes its own worlds, because it needs one without
 * physics.
 */
#include "PhysicsFixture.h"

#include <cmath>
#include <limits>

namespace vl::test {
namespace {

// Writes the clock value of the first contact to out. A negative *out means no contact yet, so the
// caller must start it below zero; later contacts leave it alone. Both pointers must be set before
// the first step and stay valid while stepping.
class FirstContactTime : public Component {
public:
    float* out = nullptr;
    float* clock = nullptr;

protected:
    void onContactBegin(const Contact&) override {
        if (*out < 0) *out = *clock;
    }
};

TEST_F(PhysicsTest, BodyDroppedTenMetresLandsAfterFreeFallTime) {
    ground(0);
    // The centre starts at 10.5 and the box is 1 m high, which leaves its underside 10 m above the
    // ground.
    Entity& b = box({0, 10.5f, 0});
    float landed = -1, now = 0;
    auto& probe = b.add<FirstContactTime>();
    probe.out = &landed;
    probe.clock = &now;
    const float dt = 0.002f;
    // Gives up after 2000 steps of 2 ms, 4 s of simulated time. The clock advances after the step,
    // so a contact is stamped with the time at which its step began.
    for (int i = 0; i < 2000 && landed < 0; ++i) {
        phys().step(dt);
        now += dt;
    }
    // From h = g t² / 2: sqrt(20 / 9.81) is about 1.428 s. The 1 % tolerance is about 0.014 s, or
    // seven of these small steps.
    const float expected = std::sqrt(2 * 10 / 9.81f);
    ASSERT_GT(landed, 0);
    EXPECT_NEAR(landed, expected, expected * 0.01f);
}

TEST_F(PhysicsTest, BoxAtRestStaysPutForAMinute) {
    ground(0);
    Entity& b = box({1, 0.5f, 2}, {1, 1, 1}, 5);
    steps(25); // settle onto the margin
    const Vec3 start = b.transform().position();
    const Quat rot = b.transform().rotation();
    float worst = 0;
    // 3000 steps of 0.02 s make the minute. The largest distance is kept, so a box that wanders
    // off and comes back fails too.
    for (int i = 0; i < 3000; ++i) {
        phys().step(0.02f);
        worst = std::max(worst, (b.transform().position() - start).length());
    }
    EXPECT_LT(worst, 0.001f);
    EXPECT_LT(angle(rot, b.transform().rotation()), 0.1f);
    EXPECT_TRUE(b.get<RigidBody>()->isSleeping());
}

struct ForceCase {
    const char* name;
    PushMode mode;
    float expectedDv; // for a push of 10 on a 2 kg body over one 0.02 s step
};

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, LinearPushFollowsNewton) {
    Entity& e = sphere({0, 5, 0}, 0.5f, 2);
    auto& body = *e.get<RigidBody>();
    body.setUseGravity(false);
    // The same push of 10 is used for all modes; only the mode decides whether mass and step
    // length enter the result.
    body.addForce({10, 0, 0}, GetParam().mode);
    EXPECT_EQ(body.velocity(), Vec3::zero()) << "queued until the step";
    steps(1);
    EXPECT_NEAR(body.velocity().x, GetParam().expectedDv, 1e-4f);
    EXPECT_NEAR(body.velocity().y, 0, 1e-6f);
    EXPECT_NEAR(body.angularVelocity().length(), 0, 1e-6f);
    steps(1);
    EXPECT_NEAR(body.velocity().x, GetParam().expectedDv, 1e-4f) << "acts for one step only";
}

TEST_P(ForceModes, TorqueFollowsTheInertiaOfTheShape) {
    Entity& e = sphere({0, 5, 0}, 0.5f, 2);
    auto& body = *e.get<RigidBody>();
    body.setUseGravity(false);
    body.setAngularDrag(0);
    // The impulse case reaches 5 * 2 / 0.2 = 50 rad/s, so the limit is raised far above that to
    // keep clamping out of the result.
    body.setMaxAngularVelocity(1000);
    const float i = 0.4f * 2 * 0.25f; // 2/5 m r²
    EXPECT_NEAR(body.inertiaTensor().y, i, 1e-4f);
    body.addTorque({0, 10, 0}, GetParam().mode);
    steps(1);
    const bool massIndependent =
        GetParam().mode == PushMode::Acceleration || GetParam().mode == PushMode::VelocityChange;
    // expectedDv already contains a division by the mass of 2 for Force and Impulse. Multiplying
    // by 2 undoes it, and dividing by i puts the inertia in its place: for Force 0.1 * 2 / 0.2 = 1
    // rad/s.
    const float expected = massIndependent ? GetParam().expectedDv : GetParam().expectedDv * 2 / i;
    EXPECT_NEAR(body.angularVelocity().y, expected, expected * 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{"Force", PushMode::Force, 10.0f / 2 * 0.02f},
                                           ForceCase{"Acceleration", PushMode::Acceleration, 10.0f * 0.02f},
                                           ForceCase{"Impulse", PushMode::Impulse, 10.0f / 2},
                                           ForceCase{"VelocityChange", PushMode::VelocityChange, 10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, OffCentreImpulseSpinsAndIsRecorded) {
    Entity& e = box({0, 5, 0}, {2, 2, 2}, 6); // I = m(a²+b²)/12 = 4 per axis
    auto& body = *e.get<RigidBody>();
    body.setUseGravity(false);
    body.setAngularDrag(0);
    // Must be on before the step, so that lastStepForces() has the applied pushes to show.
    body.setRecordForces(true);
    body.addForceAtPosition({0, 0, 12}, {1, 5, 0}, PushMode::Impulse);
    // Applied without a point, so it adds to the linear velocity and leaves the spin to the
    // impulse above.
    body.addRelativeForce({0, 0, 1}, PushMode::Force);
    ASSERT_EQ(body.pendingForces().size(), 2u);
    steps(1);
    // The step moves the pushes from the pending list to the recorded one, in the order they were
    // added.
    EXPECT_TRUE(body.pendingForces().empty());
    ASSERT_EQ(body.lastStepForces().size(), 2u);
    const AppliedForce& f = body.lastStepForces()[0];
    EXPECT_EQ(f.mode, PushMode::Impulse);
    EXPECT_TRUE(f.atPoint);
    EXPECT_EQ(f.point, (Vec3{1, 5, 0}));
    EXPECT_EQ(body.lastStepForces()[1].frame, AppliedForce::Frame::Body);
    // dv = J/m, dw = I⁻¹ (r × J) = (1,0,0) × (0,0,12) / 4 = (0,-12,0)/4
    EXPECT_NEAR(body.velocity().z, 2.0f + 1.0f / 6 * 0.02f, 1e-4f);
    EXPECT_NEAR(body.angularVelocity().y, -3.0f, 1e-3f);
}

TEST_F(PhysicsTest, RelativeForceUsesTheBodyFrame) {
    Entity& e = sphere({0, 5, 0}, 0.5f, 1);
    // A quarter turn about the up axis carries the body's z axis onto world x, so the push shows
    // as x in world space and stays z in localVelocity().
    e.transform().setRotation(Quat::angleAxis(90, Vec3::up()));
    auto& body = *e.get<RigidBody>();
    body.setUseGravity(false);
    body.addRelativeForce({0, 0, 1}, PushMode::VelocityChange);
    steps(1);
    EXPECT_NEAR(body.velocity().x, 1, 1e-5f);
    EXPECT_NEAR(body.localVelocity().z, 1, 1e-5f);
}

TEST_F(PhysicsTest, DragFollowsTheStatedLaw) {
    Entity& e = sphere({0, 5, 0}, 0.5f, 1);
    auto& body = *e.get<RigidBody>();
    body.setUseGravity(false);
    body.setDrag(2);
    body.setAngularDrag(3);
    body.setVelocity({10, 0, 0});
    body.setAngularVelocity({0, 1, 0});
    steps(1);
    // Drag divides the speed by 1 + drag * dt in each step: 10 / 1.04 is about 9.615, and the spin
    // becomes 1 / 1.06, about 0.943. The tolerances are tight enough to tell this from multiplying
    // by 1 - drag * dt, which would give 9.6.
    EXPECT_NEAR(body.velocity().x, 10 / (1 + 2 * 0.02f), 1e-4f);
    EXPECT_NEAR(body.angularVelocity().y, 1 / (1 + 3 * 0.02f), 1e-5f);
}

TEST_F(PhysicsTest, MaxAngularVelocityClampsTheSpin) {
    Entity& e = sphere({0, 5, 0}, 0.5f, 1);
    auto& body = *e.get<RigidBody>();
    body.setUseGravity(false);
    body.setAngularDrag(0);
    body.setMaxAngularVelocity(5);
    body.setAngularVelocity({0, 50, 0});
    steps(1);
    EXPECT_NEAR(body.angularVelocity().length(), 5, 1e-3f);
}

TEST_F(PhysicsTest, FrozenAxesDoNotMove) {
    Entity& e = sphere({0, 5, 0}, 0.5f, 1);
    auto& body = *e.get<RigidBody>();
    body.setConstraints(BodyConstraints::FreezePositionY | BodyConstraints::FreezeRotation);
    // Acts half a metre above the centre, so it would spin the sphere if the rotation were not
    // frozen; x is left free and keeps the push.
    body.addForceAtPosition({3, 0, 0}, {0, 5.5f, 0}, PushMode::VelocityChange);
    steps(10);
    EXPECT_NEAR(e.transform().position().y, 5, 1e-5f) << "gravity is frozen out too";
    EXPECT_GT(body.velocity().x, 2.9f);
    EXPECT_NEAR(body.angularVelocity().length(), 0, 1e-6f);
}

TEST_F(PhysicsTest, CentreOfMassComesFromCollidersAndCanBeSet) {
    Entity& root = t.world.createEntity("Root");
    root.transform().setPosition({0, 10, 0});
    Entity& a = t.world.createEntity("A", &root);
    a.transform().setLocalPosition({-1, 0, 0});
    a.add<BoxShape>(Vec3{1, 1, 1});
    Entity& b = t.world.createEntity("B", &root);
    b.transform().setLocalPosition({2, 0, 0});
    b.add<BoxShape>(Vec3{2, 1, 1}); // twice the volume
    auto& body = root.add<RigidBody>();
    body.setMass(3);
    EXPECT_NEAR(body.centerOfMass().x, 1.0f, 1e-5f); // (−1·1 + 2·2) / 3
    EXPECT_EQ(a.get<BoxShape>()->attachedBody(), &body);
    // An explicit centre replaces the one computed from the colliders until resetCenterOfMass() is
    // called.
    body.setCenterOfMass({0, -0.5f, 0});
    EXPECT_EQ(body.centerOfMass(), (Vec3{0, -0.5f, 0}));
    body.setUseGravity(false);
    // The spin axis is vertical, so the centre of mass keeps its height of 10 - 0.5 = 9.5 while
    // the body turns.
    body.setAngularVelocity({0, 1, 0});
    steps(1);
    EXPECT_NEAR(body.worldCenterOfMass().y, 9.5f, 1e-4f);
    body.resetCenterOfMass();
    EXPECT_NEAR(body.centerOfMass().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, ColliderMovedOnItsBodyReshapesIt) {
    ground(0);
    Entity& root = t.world.createEntity("Root");
    root.transform().setPosition({0, 0.5f, 0});
    Entity& part = t.world.createEntity("Part", &root);
    part.add<BoxShape>(Vec3{1, 1, 1});
    root.add<RigidBody>();
    steps(20);
    // Only the child's transform changes; the body has to pick up the new offset by itself. The
    // box now hangs at 2.5 and falls 2 m, which takes about 0.64 s of the 1.2 s simulated below.
    part.transform().setLocalPosition({0, 2, 0}); // the shape now hangs 2 m above the root
    steps(60);
    EXPECT_NEAR(part.transform().position().y, 0.5f, 0.02f) << "the moved shape rests on the ground";
    // The root ends 2 m below the resting box, 0.5 - 2 = -1.5, under the ground surface, which is
    // fine as it has no shape of its own.
    EXPECT_NEAR(root.transform().position().y, -1.5f, 0.02f);
}

TEST_F(PhysicsTest, KinematicBodyMovesWhereToldAndPushes) {
    ground(0);
    Entity& pusher = box({0, 0.5f, 0}, {1, 1, 1}, 1, "Pusher");
    auto& k = *pusher.get<RigidBody>();
    k.setKinematic(true);
    Entity& pushed = box({1.2f, 0.5f, 0}, {1, 1, 1}, 1, "Pushed");
    for (int i = 1; i <= 50; ++i) {
        // Each target is 0.02 m further on, so one step of 0.02 s gives the kinematic body a
        // velocity of 1 m/s, which is checked below.
        k.movePosition({i * 0.02f, 0.5f, 0});
        steps(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(k.velocity().x, 1.0f, 1e-3f);
    // The pusher's front face ends at 1.5, so the other box, half a metre deep to its centre, must
    // be near 2.0 or beyond; 1.9 leaves room for contact margins.
    EXPECT_GT(pushed.transform().position().x, 1.9f);
}

TEST_F(PhysicsTest, SleepWakeAndTeleport) {
    Entity& e = sphere({0, 5, 0});
    auto& body = *e.get<RigidBody>();
    body.sleep();
    // Gravity is on, so an unchanged position shows that a sleeping body is not integrated.
    steps(5);
    EXPECT_TRUE(body.isSleeping());
    EXPECT_EQ(e.transform().position(), (Vec3{0, 5, 0}));
    // Weaker than the weight of the 1 kg sphere: adding it wakes the body, which then falls in
    // spite of the upward push.
    body.addForce({0, 1, 0});
    EXPECT_FALSE(body.isSleeping());
    steps(1);
    EXPECT_LT(e.transform().position().y, 5);
    body.setPose({3, 7, 0}, Quat::identity());
    steps(1);
    EXPECT_NEAR(e.transform().position().x, 3, 1e-5f);
    // The wide tolerance allows for the fall during the step that follows the teleport.
    EXPECT_NEAR(e.transform().position().y, 7, 0.05f);
    // A plain transform write teleports too.
    e.transform().setPosition({-4, 2, 0});
    steps(1);
    EXPECT_NEAR(e.transform().position().x, -4, 1e-5f);
}

TEST_F(PhysicsTest, DisabledColliderLeavesTheWorld) {
    ground(0);
    Entity& b = box({0, 0.5f, 0});
    steps(10);
    Entity& g = *t.world.findByName("Ground");
    g.get<BoxShape>()->setEnabled(false);
    // 0.4 s of free fall is about 0.8 m, enough to take the centre from 0.5 to below zero once
    // nothing holds the box.
    steps(20);
    EXPECT_LT(b.transform().position().y, 0);
    EXPECT_FALSE(g.get<BoxShape>()->inWorld());
}

TEST_F(PhysicsTest, StepsRunInsideTheWorldsFixedStep) {
    Entity& e = sphere({0, 5, 0});
    t.frames(10);
    // In this test world ten frames give ten physics steps, without a direct call to step().
    EXPECT_EQ(phys().stats().steps, 10u);
    EXPECT_LT(e.transform().position().y, 5);
}

TEST_F(PhysicsTest, BadMeshIsLoggedAndSkipped) {
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}};
    // Index 7 points past the two vertices. The step must survive this, and the log entry must
    // name the entity.
    mesh->indices = {0, 1, 7};
    Entity& e = t.world.createEntity("Broken");
    e.add<MeshShape>(mesh, false);
    steps(1);
    EXPECT_TRUE(t.world.log().contains("Broken", LogLevel::Error));
}

TEST_F(PhysicsTest, NonFiniteInputIsRefusedAndLogged) {
    Entity& e = sphere({0, 5, 0});
    auto& body = *e.get<RigidBody>();
    // A valid value comes first, so the checks can tell a refused write, which keeps the 1, from
    // one that resets the velocity to zero.
    body.setVelocity({1, 0, 0});
    body.setVelocity({std::nanf(""), 0, 0});
    body.addForce({0, std::numeric_limits<float>::infinity(), 0});
    body.setPose({std::nanf(""), 0, 0}, Quat::identity());
    body.setMass(std::nanf(""));
    steps(5);
    const Vec3 p = e.transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(body.velocity().x, 1, 1e-5f);
    EXPECT_EQ(body.mass(), 1);
    EXPECT_TRUE(t.world.log().contains("non-finite velocity", LogLevel::Error));
    EXPECT_TRUE(t.world.log().contains("non-finite force", LogLevel::Error));
}

TEST_F(PhysicsTest, TerrainDataAndTheActiveList) {
    auto data = std::make_shared<TerrainMap>(3, 3, Vec3{30, 5, 60});
    data->setAlphamapResolution(4, 2, 3);
    // The indices are row, column and layer. With a map 4 wide and 2 high, row 1 and column 3 are
    // the last ones, which would expose swapped axes.
    data->setSplatWeight(1, 3, 2, 0.75f);
    EXPECT_EQ(data->splatWeight(1, 3, 2), 0.75f);
    EXPECT_EQ(data->splatWeight(0, 0, 0), 1.0f) << "layer 0 starts full";
    // Row 2 is past the two rows, so the answer is 0 although layer 0 is full inside the map.
    EXPECT_EQ(data->splatWeight(2, 0, 0), 0.0f) << "outside the map";
    const auto all = data->splatWeights();
    ASSERT_EQ(all.size(), 2u);
    ASSERT_EQ(all[1].size(), 4u);
    ASSERT_EQ(all[1][3].size(), 3u);
    EXPECT_EQ(all[1][3][2], 0.75f);
    // A 3 by 3 map needs nine heights, so two are refused.
    EXPECT_FALSE(data->setHeights({1, 2}));
    Entity& a = t.world.createEntity("A");
    a.transform().setPosition({10, 0, 20});
    auto& ta = a.add<Terrain>(data);
    Entity& b = t.world.createEntity("B");
    // Both terrains share one data object; position belongs to the entity, while size and map
    // dimensions come from the data.
    b.add<Terrain>(data);
    EXPECT_EQ(Terrain::activeTerrains(t.world.activeScene()), (std::vector<Terrain*>{&ta, b.get<Terrain>()}));
    EXPECT_EQ(ta.position(), (Vec3{10, 0, 20}));
    EXPECT_EQ(ta.size(), (Vec3{30, 5, 60}));
    EXPECT_EQ(ta.alphamapWidth(), 4);
    EXPECT_EQ(ta.alphamapHeight(), 2);
    EXPECT_EQ(ta.layerCount(), 3);
    // Deactivating the entity is enough to take its terrain off the list; the component stays in
    // place.
    a.setActive(false);
    EXPECT_EQ(Terrain::activeTerrains(t.world.activeScene()), (std::vector<Terrain*>{b.get<Terrain>()}));
}

} // namespace
} // namespace vl::test

namespace vl::test {

TEST(PhysicsInstall, ABodyInAWorldWithoutPhysicsIsReportedOnce) {
    test::TestWorld t;
    t.world.createEntity("Box").add<RigidBody>();
    t.world.createEntity("Crate").add<BoxShape>(Vec3{1, 1, 1});
    int errors = 0;
    // Counts matching entries, since contains() could not tell one report from two. The body and
    // the collider both lack physics here, yet they must share a single error.
    for (const auto& e : t.world.log().captured())
        if (e.level == LogLevel::Error && e.text.find("Physics is not installed") != std::string::npos)
            ++errors;
    EXPECT_EQ(errors, 1);

    test::TestWorld installed;
    // Installed before any physics component is added, so neither error nor late setup comes into
    // play.
    physics::install(installed.world);
    installed.world.createEntity("Box").add<RigidBody>();
    EXPECT_FALSE(installed.world.log().contains("Physics is not installed"));
}

} // namespace vl::test
