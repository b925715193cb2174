/*
 * Tests scene loading and the separation between worlds. Scenes are registered as builder
 * functions and loaded by index or by name, either at once, at the end of the frame, or through an
 * operation whose activation can be held back. The fixture records each change of the active scene
 * as "from->to", so the order of loads can be compared as a whole. The remaining tests cover
 * unknown scenes, entities that outlive a load, reloading, and state that each world keeps for
 * itself.
 */
#include "TestWorld.h"

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

// Settles at creation which copy stays. The search includes inactive holders, so a survivor that
// is switched off still counts as the first one.
struct Holder : Component {
    void onCreated() override {
        // A second copy made by a later load removes itself, the first one survives loads.
        for (auto* other : world().findAll<Holder>(true))
            if (other != this) {
                // Takes the whole entity, not just this component. The return that follows keeps
                // the newcomer from being marked to survive loads as well.
                world().destroy(entity());
                return;
            }
        entity().keepAcrossLoads();
    }
};

// The order of the add calls fixes the indices used by the tests: initScene is 0 and Main Menu is
// 1. On the first load there is no previous scene, so the recorded change begins with an empty
// name, "->initScene".
struct ScenesFixture : ::testing::Test {
    TestWorld t;
    std::vector<std::string> changes;
    void SetUp() override {
        t.world.scenes().add("initScene", [](Scene& s) {
            s.world().createEntity("holder").add<Holder>();
            s.world().createEntity("intro");
        });
        t.world.scenes().add("Main Menu", [](Scene& s) { s.world().createEntity("menu"); });
        t.world.scenes().activeSceneChanged.subscribe(
            [this](const std::string& from, Scene& to) { changes.push_back(from + "->" + to.name()); });
    }
};

TEST_F(ScenesFixture, LoadIsDeferredToFrameEndAndSurvivorsStay) {
    auto& scenes = t.world.scenes();
    scenes.loadNow(0);
    EXPECT_EQ(scenes.activeName(), "initScene");
    EXPECT_EQ(scenes.activeIndex(), 0);
    ASSERT_NE(t.world.findByName("holder"), nullptr);
    EXPECT_TRUE(t.world.findByName("holder")->persistent());

    scenes.load("Main Menu");
    EXPECT_EQ(scenes.activeName(), "initScene") << "nothing changes before the frame ends";
    t.tick();
    EXPECT_EQ(scenes.activeName(), "Main Menu");
    EXPECT_EQ(scenes.activeIndex(), 1);
    EXPECT_EQ(t.world.findByName("intro"), nullptr);
    EXPECT_NE(t.world.findByName("menu"), nullptr);
    EXPECT_NE(t.world.findByName("holder"), nullptr);

    // Coming back builds a second holder, which removes itself.
    scenes.load(0);
    t.tick();
    // The load happens at the end of the first tick; the holders are counted after another one,
    // when the newcomer is gone.
    t.tick();
    EXPECT_EQ(t.world.findAll<Holder>().size(), 1u);
    EXPECT_EQ(changes,
              (std::vector<std::string>{"->initScene", "initScene->Main Menu", "Main Menu->initScene"}));
}

TEST_F(ScenesFixture, AsyncLoadReportsProgressThenActivates) {
    t.world.scenes().loadNow(0);
    auto op = t.world.scenes().loadAsync("Main Menu");
    // While activation is held, progress stops at 0.9 and done stays false. The first tick after
    // it is allowed switches the scene and sets progress to 1.
    op->allowActivation = false;
    t.tick();
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    t.tick();
    EXPECT_FALSE(op->done) << "held until activation is allowed";
    op->allowActivation = true;
    t.tick();
    EXPECT_TRUE(op->done);
    EXPECT_FLOAT_EQ(op->progress, 1);
    EXPECT_EQ(t.world.scenes().activeName(), "Main Menu");
}

TEST_F(ScenesFixture, UnknownScenesAreLoggedAndIgnored) {
    t.world.scenes().loadNow(1);
    t.world.scenes().load("Nowhere");
    t.world.scenes().load(9);
    t.tick();
    EXPECT_EQ(t.world.scenes().activeName(), "Main Menu");
    EXPECT_TRUE(t.world.log().contains("Nowhere", LogLevel::Error));
    EXPECT_TRUE(t.world.log().contains("build index 9", LogLevel::Error));
}

TEST_F(ScenesFixture, ImmediateLoadsTakeNamesAndNameWhatIsMissing) {
    t.world.scenes().loadNow("Main Menu");
    EXPECT_EQ(t.world.scenes().activeName(), "Main Menu");
    // A misspelt name has to leave the active scene alone, and the error must quote that name
    // instead of an index of -1.
    t.world.scenes().loadNow("Main Mneu");
    EXPECT_EQ(t.world.scenes().activeName(), "Main Menu");
    EXPECT_TRUE(t.world.log().contains("Scene 'Main Mneu' couldn't be loaded", LogLevel::Error));
    EXPECT_FALSE(t.world.log().contains("build index -1"));
}

TEST(SceneBuilders, CreateEntitiesInTheirOwnScene) {
    TestWorld t;
    t.world.scenes().add("Garage", [](Scene& s) {
        Entity& lift = s.createEntity("Lift");
        s.createEntity("Car", &lift);
    });
    t.world.scenes().loadNow("Garage");
    Entity* lift = t.world.findByName("Lift");
    ASSERT_NE(lift, nullptr);
    EXPECT_EQ(lift->scene(), &t.world.activeScene());
    ASSERT_EQ(lift->transform().childCount(), 1);
    // An entity made by the persistent scene stays out of the active one.
    Entity& kept = t.world.persistentScene().createEntity("Kept");
    EXPECT_EQ(kept.scene(), &t.world.persistentScene());
    // Loading the scene that is already active still replaces its entities; Kept remains because
    // it belongs to the persistent scene.
    t.world.scenes().loadNow("Garage");
    EXPECT_NE(t.world.findByName("Kept"), nullptr);
}

TEST_F(ScenesFixture, ReloadRebuildsTheActiveScene) {
    t.world.scenes().loadNow(1);
    // A Ref becomes empty when its entity is destroyed, which tells the old menu from the rebuilt
    // one of the same name.
    Ref<Entity> menu = t.world.findByName("menu")->ref();
    t.world.scenes().reload();
    t.tick();
    EXPECT_FALSE(menu);
    EXPECT_NE(t.world.findByName("menu"), nullptr);
}

TEST(Worlds, TwoWorldsKeepTheirOwnState) {
    TestWorld a, b;
    a.world.createEntity("only-in-a");
    // obtain gives a reference into storage held per world, so writing 5 here leaves the int of b
    // at 0.
    a.world.statics().obtain<int>() = 5;
    EXPECT_EQ(b.world.findByName("only-in-a"), nullptr);
    EXPECT_EQ(b.world.statics().obtain<int>(), 0);
    struct SeesWorld : Component {
        World* seen = nullptr;
        void onFrame() override { seen = World::current(); }
    };
    auto& sa = a.world.createEntity("x").add<SeesWorld>();
    auto& sb = b.world.createEntity("x").add<SeesWorld>();
    a.tick();
    b.tick();
    EXPECT_EQ(sa.seen, &a.world);
    EXPECT_EQ(sb.seen, &b.world);
    // A world is current only while it ticks, so nothing is left set after the two ticks.
    EXPECT_EQ(World::current(), nullptr);
}

} // namespace
