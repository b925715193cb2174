/*
 * Drops, moves and stacks bodies in a hand-stepped world, then checks which contact and trigger
 * hooks reach which entity and which collider pairs are kept apart. Where hooks matter, a
 * ContactLog is attached before the first step, so that no begin or enter is missed, and is read
 * after stepping. The separation tests read final heights instead: a body that ignores its floor
 * ends well below y = 0. At 0.02 s a step, 50 steps are one simulated second.
 */
#include "PhysicsFixture.h"

namespace vl::test {
namespace {

TEST_F(PhysicsTest, ContactBeginStayEndWithImpulseOfTheRightOrder) {
    ground(0);
    Entity& b = box({0, 3.5f, 0}, {1, 1, 1}, 2);
    auto& log = b.add<ContactLog>();
    auto& groundLog = t.world.findByName("Ground")->add<ContactLog>();
    // Falls 3 m: hits at about sqrt(2·9.81·3) = 7.67 m/s, so the stopping impulse is near m·v.
    steps(60);
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries.front().what, "begin");
    EXPECT_EQ(log.entries.front().other, "Ground");
    EXPECT_EQ(log.count("begin"), 1);
    EXPECT_EQ(log.count("end"), 0);
    // The 3 m fall takes about 0.78 s, or 39 steps, which leaves roughly 20 of the 60 steps in
    // contact.
    EXPECT_GT(log.count("stay"), 10);
    float biggest = 0;
    for (auto& e : log.entries)
        biggest = std::max(biggest, e.impulse);
    // m·v is 2 · 7.67 = 15.3, so the bounds accept half to double that: 7.67 to 30.7.
    EXPECT_GT(biggest, 0.5f * 2 * 7.67f);
    EXPECT_LT(biggest, 2.0f * 2 * 7.67f);
    EXPECT_NEAR(log.entries.front().normal.y, 1, 1e-3f) << "pushes the box up";
    EXPECT_LT(log.entries.front().relativeVelocity.y, -5);
    EXPECT_GE(log.entries.front().points, 1u);
    // The ground hears the same pair from its side.
    ASSERT_FALSE(groundLog.entries.empty());
    EXPECT_EQ(groundLog.entries.front().what, "begin");
    EXPECT_EQ(groundLog.entries.front().other, "Box");
    EXPECT_NEAR(groundLog.entries.front().normal.y, -1, 1e-3f);
    // At rest the impulse per step carries the weight: m·g·dt.
    EXPECT_NEAR(log.entries.back().impulse, 2 * 9.81f * 0.02f, 0.1f);

    log.entries.clear();
    // Lifting the resting box away must give one end on the very next step and then silence. Four
    // steps last 0.08 s, far too short to fall the 4.5 m back to the ground.
    b.get<RigidBody>()->setPosition({0, 5, 0});
    steps(1);
    EXPECT_EQ(log.names(), (std::vector<std::string>{"end:Ground"}));
    steps(3);
    EXPECT_EQ(log.names().size(), 1u);
}

// The collider sits on the child and the body on the root, and one begin must arrive at both
// entities.
TEST_F(PhysicsTest, ContactsReachTheBodyEntityFromChildColliders) {
    ground(0);
    Entity& root = t.world.createEntity("Car");
    root.transform().setPosition({0, 1, 0});
    Entity& shell = t.world.createEntity("Shell", &root);
    shell.add<BoxShape>(Vec3{2, 1, 4});
    root.add<RigidBody>().setMass(100);
    auto& rootLog = root.add<ContactLog>();
    auto& shellLog = shell.add<ContactLog>();
    steps(50);
    EXPECT_EQ(rootLog.count("begin"), 1);
    EXPECT_EQ(shellLog.count("begin"), 1);
}

TEST_F(PhysicsTest, TriggerEnterStayExit) {
    Entity& gate = t.world.createEntity("Gate");
    gate.transform().setPosition({0, 0, 5});
    gate.add<BoxShape>(Vec3{4, 4, 1}).setTrigger(true);
    auto& gateLog = gate.add<ContactLog>();
    Entity& ball = sphere({0, 0, 0}, 0.5f, 1, "Ball");
    auto& body = *ball.get<RigidBody>();
    body.setUseGravity(false);
    body.setVelocity({0, 0, 10});
    auto& ballLog = ball.add<ContactLog>();
    steps(60);
    // At 0.2 m per step the ball overlaps the gate while its centre is between z = 4 and z = 6,
    // about ten steps, so enter, stays and exit all fit. 1.2 s at 10 m/s ends at z = 12 if nothing
    // slows it.
    EXPECT_NEAR(ball.transform().position().z, 12, 0.01f) << "a trigger does not push";
    const auto names = ballLog.names();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.front(), "enter:Gate");
    EXPECT_EQ(names.back(), "exit:Gate");
    for (std::size_t i = 1; i + 1 < names.size(); ++i)
        EXPECT_EQ(names[i], "stay:Gate");
    EXPECT_EQ(gateLog.names().front(), "enter:Ball");
    EXPECT_EQ(gateLog.names().back(), "exit:Ball");
    EXPECT_EQ(ballLog.count("begin"), 0);
}

TEST_F(PhysicsTest, LayerMatrixAndExcludedLayersSeparateBodies) {
    ground(0);
    const int prop = t.world.layers().define("Props");
    Entity& a = box({0, 0.5f, 0}, {1, 1, 1}, 1, "A");
    Entity& b = box({0, 2.5f, 0}, {1, 1, 1}, 1, "B");
    b.setLayer(prop);
    physics::settings(t.world).setLayersCollide(0, prop, false);
    auto& ground = *t.world.findByName("Ground");
    ground.setLayer(1); // the falling prop still needs a floor
    steps(100);
    EXPECT_LT(b.transform().position().y, 0.6f) << "B fell through A";
    EXPECT_NEAR(a.transform().position().y, 0.5f, 0.01f);

    Entity& c = box({3, 0.5f, 0}, {1, 1, 1}, 1, "C");
    // The ground is on layer 1 by now, so this collider's own mask drops it while the layer matrix
    // stays as it was. One second of free fall is about 4.9 m.
    c.get<BoxShape>()->setExcludeLayers(Layers::bit(1));
    steps(50);
    EXPECT_LT(c.transform().position().y, -1) << "C ignores the ground's layer";
}

TEST_F(PhysicsTest, IgnoredPairPassesThrough) {
    Entity& g = ground(0);
    Entity& b = box({0, 0.5f, 0});
    phys().ignoreCollision(*g.get<BoxShape>(), *b.get<BoxShape>());
    steps(50);
    EXPECT_LT(b.transform().position().y, -1);
}

} // namespace
} // namespace vl::test
