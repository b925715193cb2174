/*
 * Tests a component type that has at most one lasting instance per world. The instance is either
 * created on first use or claimed by a copy that a scene builder places, and it then stays across
 * scene loads. A later copy, whether from a scene or from copying the entity, counts as a
 * duplicate and is removed together with its entity. The fixture registers one scene with a keeper
 * and one without, and the tests read counters raised by the creation and frame hooks.
 */
#include "TestWorld.h"

#include "engine/core/PersistentSingleton.h"

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

struct Keeper : PersistentSingleton<Keeper> {
    int created = 0;
    int frames = 0;

protected:
    void onInstanceCreated() override { ++created; }
    void onFrame() override { ++frames; }
};

// A companion on the same entity as a keeper: counts whether it ever started.
struct Companion : Component {
    // Being static, the count can still be read after a duplicate's entity and its companion are
    // gone.
    static inline int createdCount = 0; // reset by each test that reads it
protected:
    void onCreated() override { ++createdCount; }
};

// Reaches the keeper from its creation hook, with no tick and no scope around it.
struct AsksInCreation : Component {
    Keeper* seen = nullptr;

protected:
    // The form without a world gives null when no world is current, so a non-null result shows
    // that one is current during this hook.
    void onCreated() override { seen = Keeper::instance(); }
};

struct SingletonFixture : ::testing::Test {
    TestWorld t;
    void SetUp() override {
        Companion::createdCount = 0;
        t.world.scenes().add("withKeeper", [](Scene& s) {
            Entity& e = s.world().createEntity("scene keeper");
            e.add<Keeper>();
            e.add<Companion>();
        });
        t.world.scenes().add("plain", [](Scene& s) { s.world().createEntity("ground"); });
    }
};

TEST_F(SingletonFixture, FindsOrCreatesOneNamedAfterTheTypeAndKeepsItAcrossLoads) {
    EXPECT_EQ(Keeper::existing(t.world), nullptr);
    EXPECT_EQ(Keeper::instance(), nullptr) << "no world is current outside a tick or scope";
    Keeper& k = Keeper::instance(t.world);
    EXPECT_EQ(&Keeper::instance(t.world), &k);
    EXPECT_EQ(Keeper::existing(t.world), &k);
    EXPECT_EQ(k.name(), "Keeper");
    EXPECT_TRUE(k.entity().persistent());
    EXPECT_EQ(k.created, 1);

    // One immediate and one deferred load, because the keeper has to survive both kinds.
    t.world.scenes().loadNow(t.world.scenes().indexOf("plain"));
    t.world.scenes().load("plain");
    t.frames(2);
    EXPECT_EQ(&Keeper::instance(t.world), &k);
    EXPECT_EQ(k.created, 1);
    EXPECT_GT(k.frames, 0);
}

TEST_F(SingletonFixture, ASecondCopyDestroysItsOwnEntityBeforeItsComponentsStart) {
    t.world.scenes().loadNow(t.world.scenes().indexOf("withKeeper"));
    Keeper* first = Keeper::existing(t.world);
    ASSERT_NE(first, nullptr) << "the scene's keeper claims itself at creation";
    EXPECT_EQ(first->name(), "scene keeper");
    EXPECT_EQ(Companion::createdCount, 1);

    // Loading the scene again builds a second keeper with its companion.
    t.world.scenes().load("withKeeper");
    t.tick();
    EXPECT_EQ(Keeper::existing(t.world), first);
    EXPECT_EQ(Companion::createdCount, 1) << "the duplicate's companion never ran onCreated";
    t.tick();
    // Inactive entities are included so that a leftover duplicate could not hide from the count.
    auto keepers = t.world.findAll<Keeper>(true);
    ASSERT_EQ(keepers.size(), 1u);
    EXPECT_EQ(keepers[0], first);
    EXPECT_EQ(first->created, 1);
}

TEST_F(SingletonFixture, ACopyOfTheInstanceIsADuplicate) {
    // The second template argument makes the component copyable, so copying its entity brings a
    // second instance along. That one can still be reached until the next tick, which is when it
    // disappears.
    struct CopyableKeeper : PersistentSingleton<CopyableKeeper, Copyable<CopyableKeeper>> {};
    auto& first = CopyableKeeper::instance(t.world);
    Entity& copy = t.world.copy(first.entity());
    auto* second = copy.get<CopyableKeeper>();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isDuplicate());
    EXPECT_FALSE(first.isDuplicate());
    t.tick();
    EXPECT_EQ(t.world.findAll<CopyableKeeper>(true).size(), 1u);
}

TEST_F(SingletonFixture, ReachableFromHooksRunOutsideATickAndFromSceneBuilders) {
    // The creation hook runs before add returns, so seen can be read without a tick.
    auto& asker = t.world.createEntity("asker").add<AsksInCreation>();
    ASSERT_NE(asker.seen, nullptr);
    EXPECT_EQ(asker.seen, Keeper::existing(t.world));

    // Made while a scene is built (entities there go live together at the end).
    TestWorld other;
    // Set through a reference capture; loadNow runs the builder before it returns, so the pointer
    // can be checked right after it.
    Keeper* fromBuilder = nullptr;
    other.world.scenes().add("s", [&](Scene& s) { fromBuilder = &Keeper::instance(s.world()); });
    other.world.scenes().loadNow(0);
    ASSERT_NE(fromBuilder, nullptr);
    EXPECT_EQ(fromBuilder->created, 1);
    EXPECT_FALSE(fromBuilder->isDuplicate());
    EXPECT_TRUE(fromBuilder->entity().persistent());
    EXPECT_NE(fromBuilder, asker.seen) << "each world has its own";
}

TEST_F(SingletonFixture, ADestroyedInstanceIsReplacedOnNextUse) {
    Keeper& k = Keeper::instance(t.world);
    t.world.destroy(k.entity());
    // From here on k refers to a destroyed component, so the code below uses only fresh lookups.
    // The replacement is a new object whose counter starts at zero, hence created is 1 and not 2.
    t.tick();
    EXPECT_EQ(Keeper::existing(t.world), nullptr);
    Keeper& next = Keeper::instance(t.world);
    EXPECT_EQ(next.created, 1);
    EXPECT_EQ(t.world.findAll<Keeper>(true).size(), 1u);
}

} // namespace
