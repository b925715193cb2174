/*
 * Checks a six-axis joint as a limited hinge, a free hinge, a breakable link and a rigid link
 * between two bodies. The pendulum fixture builds the hinge before each of its tests, which then
 * change one property, step the world and compare the bob's position with the fixed pivot at (0,
 * 5, 0).
 */
#include "PhysicsFixture.h"

#include <cmath>
#include <limits>

namespace vl::test {
namespace {

// A 1 m pendulum hinged to the world about z, released horizontally, limited to ±30°.
class Pendulum : public PhysicsTest {
protected:
    Entity* bob = nullptr;
    SixAxisJoint* joint = nullptr;
    void SetUp() override {
        bob = &sphere({1, 5, 0}, 0.25f, 1, "Bob");
        joint = &bob->add<SixAxisJoint>();
        // The anchor is in the bob's own space: (1, 5, 0) plus (-1, 0, 0) puts the pivot at (0, 5,
        // 0).
        joint->setAnchor({-1, 0, 0});
        joint->setAxis({0, 0, 1});
        joint->setSecondaryAxis({0, 1, 0});
        // Locking everything must come first, as it would overwrite the single limited motion set
        // next. AngularX turns about the joint's axis, here z.
        joint->setAllMotions(JointMotion::Locked);
        joint->setMotion(SixAxisJoint::AngularX, JointMotion::Limited);
        joint->setAngularXLimits(-30, 30);
    }
    // Degrees below the horizontal: 0 at release, 90 when hanging straight down.
    float swing() const {
        const Vec3 d = bob->transform().position() - Vec3{0, 5, 0};
        return std::atan2(-d.y, d.x) * 180 / 3.14159265f;
    }
};

TEST_F(Pendulum, HoldsAtItsLimit) {
    steps(200);
    EXPECT_NEAR((bob->transform().position() - Vec3{0, 5, 0}).length(), 1, 0.01f);
    EXPECT_NEAR(std::fabs(swing()), 30, 1.5f);
    EXPECT_LT(bob->get<RigidBody>()->velocity().length(), 0.05f);
    EXPECT_FALSE(joint->broken());
}

TEST_F(Pendulum, FreeHingeSwingsDown) {
    joint->setMotion(SixAxisJoint::AngularX, JointMotion::Free);
    float deepest = 0;
    // Sampled after each step, because the bob swings through the bottom and a single reading at
    // the end could miss it.
    for (int i = 0; i < 100; ++i) {
        steps(1);
        deepest = std::max(deepest, std::fabs(swing()));
    }
    EXPECT_GT(deepest, 80);
    EXPECT_NEAR((bob->transform().position() - Vec3{0, 5, 0}).length(), 1, 0.02f);
}

TEST_F(Pendulum, BreaksUnderTooMuchLoad) {
    int breaks = 0;
    joint->onBreak.subscribe([&](SixAxisJoint&) { ++breaks; });
    joint->setBreakForce(1); // far below the bob's weight
    steps(50);
    EXPECT_TRUE(joint->broken());
    EXPECT_EQ(breaks, 1);
    // While hinged on its 1 m arm the bob cannot get below y = 4, so a height under 3 proves it
    // fell.
    EXPECT_LT(bob->transform().position().y, 3) << "falls once free";

    // The limit is raised before the repair, since 1 N against a weight of 9.81 N would break the
    // joint again.
    joint->setBreakForce(std::numeric_limits<float>::infinity());
    joint->repair();
    EXPECT_FALSE(joint->broken());
    const Vec3 held = bob->transform().position();
    steps(50);
    EXPECT_NEAR((bob->transform().position() - held).length(), 0, 1.2f) << "hangs from where it was mended";
    EXPECT_GT(bob->transform().position().y, held.y - 1.2f);
}

TEST_F(Pendulum, RemovingTheJointFreesTheBody) {
    steps(10);
    joint->setEnabled(false);
    // Disabling must take the joint out at once, without waiting for a step.
    EXPECT_FALSE(joint->inWorld());
    steps(50);
    EXPECT_LT(bob->transform().position().y, 1);
}

TEST_F(PhysicsTest, JointToAnotherBodyCarriesIt) {
    Entity& a = box({0, 5, 0}, {1, 1, 1}, 10, "A");
    Entity& b = box({1.5f, 5, 0}, {1, 1, 1}, 1, "B");
    a.get<RigidBody>()->setUseGravity(false);
    auto& j = b.add<SixAxisJoint>();
    j.setConnectedBody(a.get<RigidBody>());
    j.setAllMotions(JointMotion::Locked);
    a.get<RigidBody>()->setVelocity({0, 0, 2});
    b.get<RigidBody>()->setUseGravity(false);
    // The 1 m boxes leave a 0.5 m gap, so B can be moved by the joint alone. The momentum of 10 ·
    // 2 = 20 shared by 11 kg carries the pair's centre at about 1.8 m/s.
    steps(50);
    // The pair moves as one rigid piece: B is dragged along (and the pair turns, since only A
    // was pushed), at a fixed distance and with a fixed relative rotation.
    const Vec3 d = b.transform().position() - a.transform().position();
    EXPECT_NEAR(d.length(), 1.5f, 0.01f);
    EXPECT_NEAR(angle(a.transform().rotation(), b.transform().rotation()), 0, 0.5f);
    EXPECT_GT(b.transform().position().z, 0.5f);
}

} // namespace
} // namespace vl::test
