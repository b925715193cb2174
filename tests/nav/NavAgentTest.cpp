/*
 * Runs navigation agents in a small test world and checks how they plan, walk, avoid each other
 * and react to changes around them. A test places agents, gives them destinations and advances the
 * world with tick() or frames(), then reads back path, velocity and transform. Planning from a
 * spot on the mesh is visible right after setDestination or warp, while movement and reactions to
 * outside changes take a tick. Distances are mostly measured across the ground, because mesh
 * heights can differ slightly from the surface.
 */
#include "NavFixture.h"

#include <algorithm>
#include <cmath>

namespace vl::test {
namespace {

// Each test gets a fresh world with the ground and the wall across z = 0, so a walk from z = -8 to
// z = 8 near the middle has to go round one end of the wall.
class NavAgentTest : public NavTest {
protected:
    NavAgentTest() {
        ground();
        wall();
    }
};

TEST_F(NavAgentTest, DesiredVelocityPointsAtTheNextCornerAtFullSpeed) {
    NavAgent& a = agent({0, 0, -8});
    ASSERT_TRUE(a.setDestination({0, 0, 8}));
    // 40 frames of 0.02 s at 3.5 m/s cover at most 2.8 m, so the agent cannot reach the wall's end
    // within the loop.
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        const NavPath& path = a.path();
        ASSERT_EQ(path.status, NavPathStatus::Complete);
        ASSERT_GE(path.corners.size(), 3u); // still short of the wall's end
        // Corner 0 is the agent's own place and moves along with it; corner 1 is the one to walk
        // to.
        EXPECT_LT(flatDistance(flatten(path.corners[0]), flatten(a.position())), 1e-3f);
        const Vec3 toCorner = flatten(path.corners[1] - a.position()).normalized();
        const Vec3 desired = a.desiredVelocity();
        // The desired velocity has full speed from the first frame, although the real one needs
        // about 0.44 s at 8 m/s² to build up.
        EXPECT_NEAR(desired.length(), a.speed(), 1e-3f);
        EXPECT_EQ(desired.y, 0);
        EXPECT_GT(dot(desired.normalized(), toCorner), 0.999f);
        t.tick();
    }
}

TEST_F(NavAgentTest, WalksRoundTheWallAndStopsAtTheDestination) {
    NavAgent& a = agent({0, 0, -8});
    a.setDestination({0, 0, 8});
    ASSERT_GE(a.path().corners.size(), 3u);
    const auto& first = a.path().corners;
    // Taken before the walk: the path starts at the agent's position, so this leg can no longer be
    // read from it on arrival.
    const Vec3 lastLeg = flatten(first[first.size() - 1] - first[first.size() - 2]).normalized();
    t.tick();
    // One step of 0.02 s at 8 m/s² from rest.
    EXPECT_LE(a.velocity().length(), 8 * 0.02f + 1e-4f);
    EXPECT_GT(a.velocity().length(), 0);
    float fastest = 0;
    // 600 frames are 12 s, enough for 42 m at full speed, while the way round the wall is roughly
    // 26 m.
    for (int frame = 0; frame < 600; ++frame) {
        t.tick();
        const Vec3 p = a.entity().transform().position();
        // The margin is a little less than the agent's radius of 0.5, which leaves 0.1 m of
        // tolerance when rounding the corners.
        ASSERT_FALSE(insideWall(p, 0.4f)) << "frame " << frame << " at " << p.x << ", " << p.z;
        fastest = std::max(fastest, a.velocity().length());
    }
    EXPECT_LE(fastest, a.speed() + 1e-3f);
    EXPECT_LT(flatDistance(a.entity().transform().position(), {0, 0, 8}), 0.2f);
    EXPECT_EQ(a.desiredVelocity(), Vec3::zero());
    EXPECT_LT(a.remainingDistance(), 0.2f);
    // The heading turned with the walk: it faces along the last leg of the path.
    EXPECT_GT(dot(flatten(a.entity().transform().forward()).normalized(), lastLeg), 0.95f);
}

TEST_F(NavAgentTest, WarpMovesTheAgentAndPlansFromThere) {
    NavAgent& a = agent({0, 0, -8});
    a.setDestination({0, 0, 8});
    // A few frames give the agent some speed, so the zero velocity after the warp shows a real
    // reset.
    t.frames(5);
    ASSERT_TRUE(a.warp({15, 0, -12}));
    EXPECT_LT(flatDistance(a.entity().transform().position(), {15, 0, -12}), 0.3f);
    EXPECT_LT(flatDistance(a.position(), {15, 0, -12}), 0.3f);
    EXPECT_EQ(a.velocity(), Vec3::zero());
    // No tick lies between the warp and this check: the kept destination is planned again at once
    // from the new place.
    const NavPath& path = a.path();
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    EXPECT_LT(flatDistance(path.corners.front(), {15, 0, -12}), 0.3f);
    EXPECT_LT(flatDistance(path.corners.back(), {0, 0, 8}), 0.3f);
    for (Vec3 c : path.corners)
        EXPECT_GT(c.x, -0.01f) << "round the near (+x) end of the wall";
    EXPECT_GT(a.desiredVelocity().z, 0);

    // Off the mesh: refused, nothing moves.
    const Vec3 before = a.entity().transform().position();
    // The slab ends at 20 on both axes, so this point is far outside it.
    EXPECT_FALSE(a.warp({100, 0, 100}));
    EXPECT_EQ(a.entity().transform().position(), before);
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
}

TEST_F(NavAgentTest, OffMeshDestinationIsReported) {
    NavAgent& a = agent({0, 0, -8});
    ASSERT_TRUE(a.setDestination({0, 0, 8}));
    // A refused destination also replaces the earlier one: the old path is dropped rather than
    // followed further.
    EXPECT_FALSE(a.setDestination({100, 0, 100}));
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Invalid);
    EXPECT_TRUE(a.path().corners.empty());
    EXPECT_EQ(a.desiredVelocity(), Vec3::zero());
    EXPECT_EQ(a.remainingDistance(), 0);
    t.frames(10);
    EXPECT_LT(flatDistance(a.position(), {0, 0, -8}), 0.2f); // stands still
    EXPECT_TRUE(a.setDestination({0, 0, 8}));
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
    const float nan = std::nanf("");
    EXPECT_FALSE(a.setDestination({nan, 0, 0}));
    EXPECT_FALSE(a.warp({0, nan, 0}));
    // The refused destination has invalidated the path that was complete above; a refused warp
    // alone leaves the path as it was.
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Invalid);
}

TEST_F(NavAgentTest, AgentOffTheMeshPlansOnceItIsCarriedBack) {
    NavAgent& a = agent({100, 0, 100});
    // The destination itself is reachable, but the agent has no starting point on the mesh. The
    // request is still remembered, and the path appears once the agent is back.
    EXPECT_FALSE(a.setDestination({0, 0, 8}));
    t.tick();
    EXPECT_FALSE(a.isOnMesh());
    EXPECT_EQ(a.desiredVelocity(), Vec3::zero());
    // The transform is moved directly instead of through warp, so the agent has to notice the new
    // place in its next tick.
    a.entity().transform().setPosition({0, 0, -8});
    t.tick();
    EXPECT_TRUE(a.isOnMesh());
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
    EXPECT_NEAR(a.desiredVelocity().length(), a.speed(), 1e-3f);
}

TEST_F(NavAgentTest, AgentOnACarFollowsTheCarAndOnlyPlans) {
    Entity& car = t.world.createEntity("Car");
    car.transform().setPosition({-15, 0, -12});
    // As a child of the car, the agent is carried along whenever the car moves.
    Entity& navigator = t.world.createEntity("Navigator", &car);
    navigator.transform().setLocalPosition({0, 0, 1.5f});
    auto& a = navigator.add<NavAgent>();
    a.setRadius(1);
    a.setSpeed(2);
    a.setAngularSpeed(250);
    a.setAcceleration(20);
    a.setHeight(1);
    a.setPriority(0);
    ASSERT_TRUE(a.setDestination({-15, 0, 12}));
    for (int frame = 0; frame < 100; ++frame) {
        // The car drives along +z at 10 m/s whatever the agent wants, and puts the agent back
        // on its nose every frame.
        car.transform().setPosition(car.transform().position() + Vec3{0, 0, 0.2f});
        navigator.transform().setLocalPosition({0, 0, 1.5f});
        t.tick();
        const Vec3 nose = car.transform().transformPoint({0, 0, 1.5f});
        // The car covers 0.2 m per frame and the agent's own speed allows only 0.04 m, so an agent
        // that trusted its own motion would leave this tolerance within two frames.
        ASSERT_LT(flatDistance(a.position(), nose), 0.2f) << "frame " << frame;
    }
    EXPECT_GT(car.transform().position().z, 7);
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
    // The nose ends near z = 9.5, still short of the destination at 12, so the agent keeps asking
    // for nearly its full speed of 2.
    EXPECT_GT(a.desiredVelocity().z, 1.9f);
}

TEST_F(NavAgentTest, LowerPriorityGivesWay) {
    NavAgent& first = agent({15, 0, -12}, "First");
    NavAgent& second = agent({15, 0, 12}, "Second");
    // The smaller number takes precedence: 0 keeps its line and 50 steps aside. Both walk along x
    // = 15, clear of the wall, and meet head on.
    first.setPriority(0);
    second.setPriority(50);
    first.setDestination({15, 0, 12});
    second.setDestination({15, 0, -12});
    float firstAside = 0, secondAside = 0;
    for (int frame = 0; frame < 500; ++frame) {
        t.tick();
        firstAside = std::max(firstAside, std::fabs(first.position().x - 15));
        secondAside = std::max(secondAside, std::fabs(second.position().x - 15));
        // Two agents of radius 0.5 touch at 1 m; 0.9 permits a slight overlap while they pass.
        ASSERT_GT(distance(first.position(), second.position()), 0.9f) << "frame " << frame;
    }
    EXPECT_LT(firstAside, 0.05f);
    EXPECT_GT(secondAside, 0.5f);
    EXPECT_LT(flatDistance(first.position(), {15, 0, 12}), 0.3f);
    EXPECT_LT(flatDistance(second.position(), {15, 0, -12}), 0.3f);
}

TEST_F(NavAgentTest, InactiveAgentsStandStillAndDestroyedOnesLeave) {
    NavAgent& a = agent({0, 0, -8});
    NavAgent& b = agent({5, 0, -8}, "Other");
    a.setDestination({0, 0, 8});
    b.setDestination({5, 0, 8});
    // Both agents must be under way before one is disabled, or standing still would prove nothing.
    t.frames(10);
    auto& nav = NavSystem::of(t.world);
    ASSERT_EQ(nav.agents().size(), 2u);

    a.setEnabled(false);
    // A disabled agent reports that it is off the mesh, although its entity has not moved.
    EXPECT_FALSE(a.isOnMesh());
    const Vec3 parked = a.entity().transform().position();
    t.frames(10);
    EXPECT_EQ(a.entity().transform().position(), parked);
    a.setEnabled(true);
    t.tick();
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete); // the destination was kept
    EXPECT_NE(a.entity().transform().position(), parked);

    t.world.destroy(b.entity());
    // The count is read only after a tick has followed the destroy call. From there on b refers to
    // a destroyed agent and must not be used.
    t.tick();
    EXPECT_EQ(nav.agents().size(), 1u);
    t.frames(5);
}

TEST_F(NavAgentTest, CopiesKeepTheSettingsAndPlanAfresh) {
    NavAgent& a = agent({0, 0, -8});
    a.setSpeed(6);
    a.setPriority(7);
    a.setStoppingDistance(1.5f);
    a.setDestination({0, 0, 8});
    Entity& copy = t.world.copy(a.entity());
    auto* c = copy.get<NavAgent>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->speed(), 6);
    EXPECT_EQ(c->priority(), 7);
    EXPECT_EQ(c->stoppingDistance(), 1.5f);
    // The copy takes the destination along with the settings; its own path is checked only after a
    // tick.
    EXPECT_TRUE(c->hasDestination());
    t.tick();
    EXPECT_EQ(c->pathStatus(), NavPathStatus::Complete);
}

TEST_F(NavAgentTest, RebuiltMeshIsPickedUp) {
    NavAgent& a = agent({0, 0, -8});
    a.setDestination({0, 0, 8});
    t.frames(3);
    const float before = a.remainingDistance();
    // The wall goes: the path runs straight through where it stood.
    t.world.destroyImmediate(*t.world.findByName("Wall"));
    // The wall has to be gone before the rebuild, hence destroyImmediate above. The agent gets no
    // new destination and must find the changed mesh by itself in the next tick.
    nav::rebuild(t.world.activeScene());
    t.tick();
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
    // Two corners, start and destination, mean a straight line. It is about 16 m long instead of
    // roughly 26 m round the wall, which leaves ample room for the 5 m checked below.
    EXPECT_EQ(a.path().corners.size(), 2u);
    EXPECT_LT(a.remainingDistance(), before - 5);
}

} // namespace
} // namespace vl::test
