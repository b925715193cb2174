/*
 * Casts rays, lines and spheres and runs overlap checks against still scenery, checking what is
 * hit, in which order and at what distance. RayTable lines up its obstacles along z, so that
 * dropping one through the filter exposes the next. No test here steps the world, so the queries
 * have to see newly created and placed colliders by themselves. The last two tests use scenes of
 * their own, for bad input and for a sloped heightfield.
 */
#include "PhysicsFixture.h"

namespace vl::test {
namespace {

// Along +z from the origin: the car (its own body) around the origin, an "Ignore Raycast"
// box at z = 2, a trigger at z = 3, a prop wall at z = 5 and a default wall at z = 8.
class RayTable : public PhysicsTest {
protected:
    Entity* car = nullptr;
    int prop = 0;
    void SetUp() override {
        prop = t.world.layers().define("Props");
        // A failed ASSERT leaves SetUp here, before the index is used for a layer or a mask.
        ASSERT_GE(prop, 0);
        car = &t.world.createEntity("Car");
        car->add<RigidBody>().setUseGravity(false);
        // The collider is on a child and the body on the car, which lets tests tell the hit entity
        // (Shell) from its root and body (the car).
        Entity& shell = t.world.createEntity("Shell", car);
        shell.add<BoxShape>(Vec3{2, 1, 2});
        Entity& hidden = t.world.createEntity("Hidden");
        hidden.transform().setPosition({0, 0, 2});
        hidden.add<BoxShape>(Vec3{1, 1, 0.2f});
        hidden.setLayer(Layers::ignoreRaycastLayer);
        Entity& trig = t.world.createEntity("Trigger");
        trig.transform().setPosition({0, 0, 3});
        trig.add<BoxShape>(Vec3{1, 1, 0.2f}).setTrigger(true);
        Entity& wall = t.world.createEntity("PropWall");
        wall.transform().setPosition({0, 0, 5});
        wall.add<BoxShape>(Vec3{4, 4, 0.2f});
        wall.setLayer(prop);
        Entity& far = t.world.createEntity("FarWall");
        far.transform().setPosition({0, 0, 8});
        far.add<BoxShape>(Vec3{4, 4, 0.2f});
    }
};

struct RayCase {
    const char* name;
    int mask; // 0 all layers, 1 default only, 2 all but props, 3 the UI layer only
    TriggerQuery triggers;
    bool excludeCar;
    const char* expected; // "" for no hit
    float distance;
};

// RayTable is already a gtest fixture, so only the parameter interface is added, and SetUp runs
// afresh for each row.
class RayCases : public RayTable, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayCases, NearestHitFollowsTheFilter) {
    const RayCase& c = GetParam();
    QueryFilter f;
    // Indexed by RayCase::mask, so the order must match the list at that field. It is built here
    // because the prop bit is known only after SetUp.
    const LayerMask masks[] = {allLayers, Layers::bit(0), allLayers & ~Layers::bit(prop), Layers::bit(5)};
    f.layers = masks[c.mask];
    f.triggers = c.triggers;
    f.excludeRoot = c.excludeCar ? car : nullptr;
    // From behind the car, so that the car's own shell is the first thing on the ray.
    auto hit = phys().rayCast({0, 0, -3}, {0, 0, 1}, 100, f);
    if (!*c.expected) {
        EXPECT_FALSE(hit.has_value());
        return;
    }
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->entity->name(), c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-4f);
    // The ray starts at z = -3, so a distance of 7.9 lands at z = 4.9.
    EXPECT_NEAR(hit->point.z, c.distance - 3, 1e-3f);
}

// Distances run from z = -3 to the near face. The shell's face is at -1, giving 2; the 0.2 m thick
// obstacles start 0.1 before their centres, so the trigger at 3 gives 5.9, the prop wall at 5
// gives 7.9 and the far wall at 8 gives 10.9. The hidden box would give 4.9, so the second row
// also shows that it is passed over with all layers on.
INSTANTIATE_TEST_SUITE_P(
    Table, RayCases,
    ::testing::Values(RayCase{"OwnCarFirst", 0, TriggerQuery::Hit, false, "Shell", 2.0f},
                      RayCase{"TriggerAfterOwnCarSkipped", 0, TriggerQuery::Hit, true, "Trigger", 5.9f},
                      RayCase{"TriggersSkipped", 0, TriggerQuery::Ignore, true, "PropWall", 7.9f},
                      RayCase{"PropLayerMaskedOut", 2, TriggerQuery::Ignore, true, "FarWall", 10.9f},
                      RayCase{"DefaultLayerOnly", 1, TriggerQuery::Ignore, true, "FarWall", 10.9f},
                      RayCase{"NothingOnMask", 3, TriggerQuery::Ignore, true, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RayTable, IgnoreRaycastIsNeverHitEvenFromInside) {
    // This ray covers z = 1.5 to 2.5: past the shell, which ends at 1, and short of the trigger,
    // which starts at 2.9.
    auto hit = phys().rayCast({0, 0, 1.5f}, {0, 0, 1}, 1.0f);
    EXPECT_FALSE(hit.has_value()) << "only the hidden box lies within 1 m";
    // No filter is passed, and the trigger is still expected in the list: the default reports
    // triggers.
    auto all = phys().rayCastAll({0, 0, -3}, {0, 0, 1}, 100);
    std::vector<std::string> names;
    for (auto& h : all)
        names.push_back(h.entity->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Shell", "Trigger", "PropWall", "FarWall"}));
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].distance, all[i].distance);
    EXPECT_EQ(all[0].root, car);
    EXPECT_EQ(all[0].body, car->get<RigidBody>());
}

TEST_F(RayTable, LineCastStopsAtItsEnd) {
    QueryFilter f;
    f.excludeRoot = car;
    f.triggers = TriggerQuery::Ignore;
    // Ends at z = 4, short of the wall's face at 4.9; the second line ends at 6, beyond it.
    EXPECT_FALSE(phys().lineCast({0, 0, -3}, {0, 0, 4}, f).has_value());
    auto hit = phys().lineCast({0, 0, -3}, {0, 0, 6}, f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->entity->name(), "PropWall");
}

TEST_F(RayTable, SphereCastAndOverlaps) {
    QueryFilter f;
    f.excludeRoot = car;
    f.triggers = TriggerQuery::Ignore;
    // A 0.5 m sphere off to the side misses the 1 m wide trigger but meets the 4 m walls.
    auto hit = phys().sphereCast({1.2f, 0, -3}, 0.5f, {0, 0, 1}, 100, f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->entity->name(), "PropWall");
    // The distance is how far the centre travels: 7.9 to the wall's face less the 0.5 radius.
    EXPECT_NEAR(hit->distance, 7.4f, 0.02f);

    auto near = phys().overlapSphere({0, 0, 3}, 0.5f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0]->entity().name(), "Trigger");
    EXPECT_TRUE(phys().overlapSphere({0, 0, 3}, 0.5f, {allLayers, TriggerQuery::Ignore, nullptr}).empty());
    // The second argument holds half extents: z covers 2.8 to 5.2 and reaches both the trigger and
    // the prop wall. Read as full sizes it would cover 3.4 to 4.6 and touch neither.
    auto inBox = phys().overlapBox({0, 0, 4}, {0.5f, 0.5f, 1.2f});
    std::vector<std::string> names;
    for (auto* c : inBox)
        names.push_back(c->entity().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Trigger", "PropWall"}));
}

TEST_F(PhysicsTest, BadQueryInputHitsNothing) {
    ground(0);
    EXPECT_FALSE(phys().rayCast({0, 5, 0}, Vec3::zero(), 10).has_value());
    EXPECT_FALSE(phys().rayCast({0, 5, 0}, {0, -1, 0}, -1).has_value());
    EXPECT_FALSE(phys().rayCast({0, std::nanf(""), 0}, {0, -1, 0}, 10).has_value());
    EXPECT_TRUE(phys().overlapSphere({0, 0, 0}, -1).empty());
    // The same ray with valid input does hit, so the misses above come from the bad values and not
    // from an absent ground.
    EXPECT_TRUE(phys().rayCast({0, 5, 0}, {0, -1, 0}, 10).has_value());
}

TEST_F(PhysicsTest, HeightfieldRayHitsTheSurface) {
    // A ramp rising along x from 0 to 10 m over 100 m, with its corner at (−50, 1, −50).
    auto data = std::make_shared<TerrainMap>(11, 11, Vec3{100, 10, 100});
    // Heights are fractions of the 10 m vertical size, and 11 samples span 100 m, so each 10 m
    // cell rises 1 m.
    for (int z = 0; z < 11; ++z)
        for (int x = 0; x < 11; ++x)
            data->setHeight(x, z, x / 10.0f);
    Entity& e = t.world.createEntity("Terrain");
    e.transform().setPosition({-50, 1, -50});
    e.add<HeightfieldCollider>(data);
    auto& terrain = e.add<Terrain>(data);
    // -45 and 33 fall between sample columns and test the interpolation; -20 and 0 fall on them.
    // At x = -20 the expected height is 1 + 30 / 10 = 4.
    for (float x : {-45.0f, -20.0f, 0.0f, 33.0f}) {
        auto hit = phys().rayCast({x, 50, 7}, {0, -1, 0}, 100);
        ASSERT_TRUE(hit.has_value()) << x;
        const float expected = 1 + (x + 50) / 10.0f;
        EXPECT_NEAR(hit->point.y, expected, 1e-3f) << x;
        // sampleHeight takes a world position and returns a world height, so it includes the
        // entity's offset of 1.
        EXPECT_NEAR(terrain.sampleHeight({x, 0, 7}), expected, 1e-3f);
        EXPECT_NEAR(hit->normal.x, -0.0995f, 1e-3f); // (−0.1, 1, 0) normalised
        EXPECT_EQ(hit->collider, e.get<HeightfieldCollider>());
    }
    EXPECT_FALSE(phys().rayCast({-60, 50, 7}, {0, -1, 0}, 100).has_value()) << "outside the field";
}

} // namespace
} // namespace vl::test
