/*
 * Checks how poses pass between parent and child entities: composing, reparenting, aiming,
 * orbiting, and the version change when a parent moves. Each test builds its own TestWorld, places
 * entities through their transforms and compares results per component with expectNear, whose
 * checks are non-fatal, so a test goes on to report later mismatches.
 */
#include "TestWorld.h"

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, WorldPoseComposesThroughParents) {
    TestWorld t;
    Entity& car = t.world.createEntity("car");
    Entity& wheel = t.world.createEntity("wheel", &car);
    car.transform().setPosition({10, 0, 5});
    car.transform().setRotation(Quat::euler(0, 90, 0));
    car.transform().setLocalScale({2, 2, 2});
    wheel.transform().setLocalPosition({1, 0, 1});
    // Scale 2, then a quarter turn to the right (forward becomes right), then the offset.
    expectNear(wheel.transform().position(), {12, 0, 3});
    expectNear(wheel.transform().forward(), Vec3::right());
    expectNear(car.transform().inverseTransformPoint(wheel.transform().position()), {1, 0, 1});
    // Directions take only the rotation and keep length 1; vectors also take the scale, hence (2,
    // 0, 0) below.
    expectNear(car.transform().transformDirection(Vec3::forward()), Vec3::right());
    expectNear(car.transform().transformVector(Vec3::forward()), {2, 0, 0});
    expectNear(car.transform().inverseTransformDirection(Vec3::right()), Vec3::forward());
    expectNear(wheel.transform().lossyScale(), {2, 2, 2});
}

TEST(Transform, ReparentKeepsWorldPoseOrLocalPose) {
    TestWorld t;
    Entity& a = t.world.createEntity("a");
    Entity& b = t.world.createEntity("b");
    a.transform().setPosition({5, 0, 0});
    a.transform().setRotation(Quat::euler(0, 180, 0));
    b.transform().setPosition({6, 1, 0});
    // With true the world pose stays and the local one is solved: the offset (1, 1, 0) turned back
    // by 180 degrees is (-1, 1, 0).
    b.setParent(&a, true);
    expectNear(b.transform().position(), {6, 1, 0});
    expectNear(b.transform().localPosition(), {-1, 1, 0});
    b.setParent(nullptr, true);
    expectNear(b.transform().position(), {6, 1, 0});
    // With false the local numbers stay and the world pose jumps: (6, 1, 0) turned by 180 degrees
    // is (-6, 1, 0), plus a's (5, 0, 0).
    b.setParent(&a, false);
    expectNear(b.transform().localPosition(), {6, 1, 0});
    expectNear(b.transform().position(), {-1, 1, 0});
}

TEST(Transform, LookAtAndRotateAround) {
    TestWorld t;
    Entity& cam = t.world.createEntity("cam");
    cam.transform().setPosition({0, 0, -10});
    cam.transform().lookAt({10, 0, -10});
    expectNear(cam.transform().forward(), Vec3::right());
    Entity& moon = t.world.createEntity("moon");
    moon.transform().setPosition({1, 0, 0});
    moon.transform().rotateAround(Vec3::zero(), Vec3::up(), 90);
    expectNear(moon.transform().position(), {0, 0, -1});
    expectNear(moon.transform().forward(), Vec3::right());
}

TEST(Transform, VersionBumpsForDescendants) {
    TestWorld t;
    Entity& a = t.world.createEntity("a");
    Entity& b = t.world.createEntity("b", &a);
    // Read before the parent moves; b itself is not changed afterwards, so a new version must come
    // from a.
    const unsigned before = b.transform().version();
    (void)b.transform().position();
    a.transform().setPosition({1, 2, 3});
    EXPECT_NE(b.transform().version(), before);
    expectNear(b.transform().position(), {1, 2, 3});
    a.transform().translate({0, 0, 1});
    expectNear(b.transform().position(), {1, 2, 4});
}

} // namespace
