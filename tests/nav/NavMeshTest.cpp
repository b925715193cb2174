#include "NavFixture.h"

#include <cmath>

namespace vl::test {
namespace {

using NavMeshTest = NavTest;

TEST_F(NavMeshTest, PathGoesRoundTheWall) {
    ground();
    wall();
    NavPath path = mesh().findPath({0, 0, -8}, {0, 0, 8});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_LT(flatDistance(path.corners.front(), {0, 0, -8}), 0.3f);
    EXPECT_LT(flatDistance(path.corners.back(), {0, 0, 8}), 0.3f);
    bool rounded = false;
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        EXPECT_FALSE(crossesWall(path.corners[i - 1], path.corners[i])) << "segment " << i;
        rounded = rounded || std::fabs(path.corners[i].x) > wallHalfLength;
    }
    EXPECT_TRUE(rounded);
    // Round the end of the wall: at least twice the 10 m from the middle to the end.
    EXPECT_GT(path.length(), 2 * std::hypot(wallHalfLength, 8.0f));
    EXPECT_LT(path.length(), 2 * std::hypot(wallHalfLength + 2, 8.0f));
}

TEST_F(NavMeshTest, PointsOffTheMeshAndUnreachableIslands) {
    ground();
    wall();
    staticBox("Island", {0, -0.5f, 40}, {10, 1, 10}); // 15 m of empty space beyond the slab
    EXPECT_FALSE(mesh().nearestPoint({100, 0, 100}));
    EXPECT_FALSE(mesh().contains({0, 20, 0}));

    NavPath off = mesh().findPath({0, 0, -8}, {100, 0, 100});
    EXPECT_EQ(off.status, NavPathStatus::Invalid);
    EXPECT_TRUE(off.corners.empty());
    EXPECT_EQ(off.length(), 0);
    EXPECT_EQ(mesh().findPath({100, 0, 100}, {0, 0, 8}).status, NavPathStatus::Invalid);

    // The island is on the mesh, but no path leads there: the path ends on the near side.
    ASSERT_TRUE(mesh().contains({0, 0, 40}));
    NavPath partial = mesh().findPath({0, 0, 8}, {0, 0, 40});
    ASSERT_EQ(partial.status, NavPathStatus::Partial);
    EXPECT_LT(partial.corners.back().z, 20.0f);
    EXPECT_GT(partial.corners.back().z, 17.0f);
    // And from the island back: to the island's edge nearest the slab.
    NavPath back = mesh().findPath({0, 0, 40}, {0, 0, 8});
    ASSERT_EQ(back.status, NavPathStatus::Partial);
    EXPECT_GT(back.corners.back().z, 35.0f);
    EXPECT_LT(back.corners.back().z, 38.0f);
}

TEST_F(NavMeshTest, ShortestWayRoundIsTakenWithoutSearchWeight) {
    ground();
    staticBox("Wall", {-4, 1.5f, 0}, {20, 3, 1}); // ends at x = -14 and x = 6
    nav::settings(t.world).pathSearchWeight = 1;
    NavPath path = mesh().findPath({0, 0, -8}, {0, 0, 8});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    for (Vec3 c : path.corners)
        EXPECT_GT(c.x, -0.01f) << "round the near end";
    EXPECT_LT(path.length(), 2 * std::hypot(8.0f, 8.0f));
}

TEST_F(NavMeshTest, PathLongerThanTheLimitKeepsItsStart) {
    ground();
    wall();
    nav::settings(t.world).maxPathPolygons = 3;
    NavPath path = mesh().findPath({0, 0, -8}, {0, 0, 8});
    ASSERT_EQ(path.status, NavPathStatus::Partial);
    EXPECT_LT(flatDistance(path.corners.front(), {0, 0, -8}), 0.3f);
    EXPECT_GT(flatDistance(path.corners.back(), {0, 0, 8}), 1.0f);
}

struct ClimbCase {
    const char* name;
    float stepHeight, walkableClimb;
    NavPathStatus onTop;
};

TEST_F(NavMeshTest, WalkableClimbDecidesWhichStepsJoin) {
    const ClimbCase cases[] = {
        {"low step", 0.3f, 0.5f, NavPathStatus::Complete},
        {"high step", 1.0f, 0.5f, NavPathStatus::Partial},
        {"high step, high climb", 1.0f, 1.2f, NavPathStatus::Complete},
    };
    ground();
    Entity& step = staticBox("Step", {}, {8, 1, 8});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        step.transform().setPosition({10, c.stepHeight - 0.5f, 10});
        NavSettings s = nav::settings(t.world);
        s.walkableClimb = c.walkableClimb;
        NavMesh& m = nav::rebuild(t.world.activeScene(), s);
        NavPath path = m.findPath({-10, 0, -10}, {10, c.stepHeight, 10});
        EXPECT_EQ(path.status, c.onTop);
    }
}

struct SlopeCase {
    const char* name;
    float rampDegrees, walkableSlope;
    bool walkable;
};

TEST_F(NavMeshTest, WalkableSlopeDecidesWhichRampsCount) {
    const SlopeCase cases[] = {
        {"gentle ramp", 20, 45, true},
        {"steep ramp", 35, 30, false},
        {"steep ramp, steep limit", 35, 45, true},
    };
    ground();
    Entity& ramp = staticBox("Ramp", {}, {6, 0.5f, 16});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Tilted up towards +z about its centre, 4 m up from the slab.
        const Quat tilt = Quat::angleAxis(-c.rampDegrees, Vec3::right());
        ramp.transform().setPositionAndRotation({0, 4, 0}, tilt);
        NavSettings s = nav::settings(t.world);
        s.walkableSlope = c.walkableSlope;
        // Neighbouring cells of a 35° ramp differ by 0.35 m, more than half the default climb,
        // which on its own would mark the ramp a ledge.
        s.walkableClimb = 1.0f;
        NavMesh& m = nav::rebuild(t.world.activeScene(), s);
        // A point on the ramp's top face, 4 m up the ramp from its centre.
        const Vec3 onRamp = ramp.transform().transformPoint({0, 0.25f, 4});
        ASSERT_GT(onRamp.y, 4.5f);
        EXPECT_EQ(m.nearestPoint(onRamp, {0.5f, 1.0f, 0.5f}).has_value(), c.walkable);
    }
}

TEST_F(NavMeshTest, AreaLimitsTheBuild) {
    ground();
    nav::settings(t.world).area = Bounds::fromMinMax({-20, -5, -20}, {0, 5, 20});
    EXPECT_TRUE(mesh().contains({-10, 0, 0}));
    EXPECT_FALSE(mesh().contains({10, 0, 0}));
}

TEST_F(NavMeshTest, OnlySolidStaticSceneryCounts) {
    ground();
    // A wall on a body and a trigger wall block nothing; a mesh floor wound downwards still
    // carries agents, as the physics lets cars drive on it.
    Entity& moving = staticBox("Moving wall", {0, 1.5f, 0}, {40, 3, 1});
    moving.add<RigidBody>().setKinematic(true);
    staticBox("Trigger wall", {0, 1.5f, 4}, {40, 3, 1}).get<BoxShape>()->setTrigger(true);
    Entity& hidden = staticBox("Inactive wall", {0, 1.5f, -4}, {40, 3, 1});
    hidden.setActive(false);
    auto floor = std::make_shared<CollisionMesh>();
    floor->vertices = {{-5, 0, 40}, {5, 0, 40}, {-5, 0, 20}, {5, 0, 20}};
    floor->indices = {0, 1, 2, 1, 3, 2}; // facing down by cross(b - a, c - a)
    Entity& deck = t.world.createEntity("Deck");
    deck.add<MeshShape>(floor, false);

    NavPath path = mesh().findPath({0, 0, -10}, {0, 0, 30});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    EXPECT_EQ(path.corners.size(), 2u);
}

TEST_F(NavMeshTest, HeightfieldSurfaceIsFollowed) {
    auto data = std::make_shared<TerrainMap>(33, 33, Vec3{64, 8, 64});
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x)
            data->setHeight(x, z, 0.5f + 0.25f * std::sin(x * 0.2f) * std::cos(z * 0.2f));
    Entity& land = t.world.createEntity("Terrain");
    land.transform().setPosition({-32, -2, -32});
    land.add<HeightfieldCollider>(data);
    auto& terrain = land.add<Terrain>(data);
    staticBox("Rock", {0, 3, 0}, {6, 8, 6});

    NavPath path = mesh().findPath({-20, 0, -20}, {20, 0, 20});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    auto inRock = [](Vec3 p) { return std::fabs(p.x) < 3 && std::fabs(p.z) < 3; };
    for (std::size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_FALSE(passesThrough(path.corners[i - 1], path.corners[i], inRock)) << "segment " << i;
    for (Vec3 p : {Vec3{-20, 0, -20}, Vec3{10, 0, -15}, Vec3{15, 0, 12}}) {
        const auto on = mesh().nearestPoint({p.x, terrain.sampleHeight(p), p.z});
        ASSERT_TRUE(on);
        EXPECT_NEAR(on->y, terrain.sampleHeight(p), 0.4f);
    }
}

TEST_F(NavMeshTest, EmptySceneGivesAnEmptyMesh) {
    EXPECT_TRUE(mesh().empty());
    EXPECT_FALSE(mesh().nearestPoint({0, 0, 0}));
    EXPECT_EQ(mesh().findPath({0, 0, 0}, {1, 0, 1}).status, NavPathStatus::Invalid);
}

} // namespace
} // namespace vl::test
