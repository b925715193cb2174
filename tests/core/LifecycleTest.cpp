/*
 * Checks when component hooks run and when entities and components really go away, by comparing a
 * shared text log with an exact expected sequence. Recorder components append "label:hook" lines,
 * and scripts add markers such as "--" to show which call caused which hook. Most tests set up a
 * small world, clear the log to drop the setup hooks, then make one change and compare, so order
 * and absence count as much as presence. Activation changes run hooks at once, whereas first,
 * physics, frame and late need a tick. The later tests cover references, delayed destruction,
 * templates and copies.
 */
#include "TestWorld.h"

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {
using Log_ = std::vector<std::string>;

// One scenario for the parameterised test. The name becomes part of the test's name, so it must be
// unique in the suite and hold only characters GoogleTest accepts there. The script drives the
// world and may write markers into the log.
struct LifecycleCase {
    const char* name;
    std::function<void(TestWorld&, std::shared_ptr<Log_>)> script;
    std::vector<std::string> expected;
};

class Lifecycle : public ::testing::TestWithParam<LifecycleCase> {};

// The comparison happens while the world is still alive, so hooks run by its teardown cannot
// affect the result.
TEST_P(Lifecycle, HooksRunInOrder) {
    TestWorld t;
    auto log = std::make_shared<Log_>();
    GetParam().script(t, log);
    EXPECT_EQ(*log, GetParam().expected);
}

// One 0.02 s frame holds exactly one physics step (the default fixed step); 4 ms frames
// hold none within these scripts.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, Lifecycle,
    ::testing::Values(LifecycleCase{"CreatedThenTwoFrames",
                                    [](TestWorld& t, auto log) {
                                        t.world.createEntity("a").add<Recorder>(log);
                                        // Two frames show that first runs only once, ahead of the
                                        // first physics step, while physics, frame and late
                                        // repeat.
                                        t.frames(2);
                                    },
                                    {"r:created", "r:enabled", "r:first", "r:physics", "r:frame", "r:late",
                                     "r:physics", "r:frame", "r:late"}},
                      LifecycleCase{"NoPhysicsStepInAShortFrame",
                                    [](TestWorld& t, auto log) {
                                        t.world.createEntity("a").add<Recorder>(log);
                                        t.tick(0.004f);
                                    },
                                    {"r:created", "r:enabled", "r:first", "r:frame", "r:late"}},
                      LifecycleCase{"AddedToInactiveEntityWaitsForActivation",
                                    [](TestWorld& t, auto log) {
                                        Entity& e = t.world.createEntity("a");
                                        // Deactivating before add holds back even the created
                                        // hook. The tick that follows therefore logs nothing ahead
                                        // of the marker.
                                        e.setActive(false);
                                        e.add<Recorder>(log);
                                        t.tick();
                                        log->push_back("--");
                                        e.setActive(true);
                                        t.tick(0.004f);
                                    },
                                    {"--", "r:created", "r:enabled", "r:first", "r:frame", "r:late"}},
                      LifecycleCase{"DisabledComponentIsCreatedButNotStarted",
                                    [](TestWorld& t, auto log) {
                                        Entity& e = t.world.createEntity("a");
                                        // Adding to an active entity would enable the component at
                                        // once. Starting inactive leaves room to switch it off
                                        // first, so created can be seen without enabled.
                                        e.setActive(false);
                                        auto& r = e.add<Recorder>(log);
                                        r.setEnabled(false);
                                        e.setActive(true);
                                        t.tick(0.004f);
                                        log->push_back("--");
                                        // Enabling later continues from where the component
                                        // stopped: created is not repeated, and first comes with
                                        // the next tick.
                                        r.setEnabled(true);
                                        t.tick(0.004f);
                                    },
                                    {"r:created", "--", "r:enabled", "r:first", "r:frame", "r:late"}},
                      LifecycleCase{"DestroyRunsDisableThenDestroyAtFrameEnd",
                                    [](TestWorld& t, auto log) {
                                        Entity& e = t.world.createEntity("a");
                                        e.add<Recorder>(log);
                                        t.tick(0.004f);
                                        log->push_back("--");
                                        // The call only queues the entity. It still gets frame and
                                        // late in the next tick, then disabled and destroyed at
                                        // that frame's end; the second tick shows that nothing
                                        // follows.
                                        t.world.destroy(e);
                                        log->push_back("requested");
                                        t.tick(0.004f);
                                        t.tick(0.004f);
                                    },
                                    {"r:created", "r:enabled", "r:first", "r:frame", "r:late", "--",
                                     "requested", "r:frame", "r:late", "r:disabled", "r:destroyed"}},
                      LifecycleCase{"DestroyBeforeActivationSkipsDestroyedHook",
                                    [](TestWorld& t, auto log) {
                                        Entity& e = t.world.createEntity("a");
                                        e.setActive(false);
                                        e.add<Recorder>(log);
                                        // The component never had its created hook, so neither
                                        // disabled nor destroyed is due, and the empty expected
                                        // list proves it.
                                        t.world.destroyImmediate(e);
                                        t.tick();
                                    },
                                    {}},
                      LifecycleCase{"FocusAndQuit",
                                    [](TestWorld& t, auto log) {
                                        t.world.createEntity("a").add<Recorder>(log);
                                        t.tick(0.004f);
                                        log->clear();
                                        // Both calls reach the components directly, with no tick
                                        // in between.
                                        t.world.setFocus(false);
                                        t.world.quit();
                                    },
                                    {"r:blur", "r:quit"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, DeactivationCascadesToEveryActiveDescendant) {
    TestWorld t;
    auto log = std::make_shared<Log_>();
    Entity& root = t.world.createEntity("root");
    Entity& mid = t.world.createEntity("mid", &root);
    Entity& leaf = t.world.createEntity("leaf", &mid);
    root.add<Recorder>(log, "root");
    mid.add<Recorder>(log, "mid");
    auto& off = leaf.add<Recorder>(log, "leaf");
    // A component that is already disabled must stay silent when its entity's active state
    // changes, so "leaf" appears in none of the expected logs.
    off.setEnabled(false);
    log->clear();

    root.setActive(false);
    // Parents are notified before their children, on the way down and again on the way back up.
    EXPECT_EQ(*log, (Log_{"root:disabled", "mid:disabled"}));
    EXPECT_FALSE(leaf.activeInHierarchy());
    // Deactivating an ancestor leaves the entity's own flag alone, which is how the tree can
    // return to its earlier state.
    EXPECT_TRUE(leaf.activeSelf());

    log->clear();
    root.setActive(true);
    EXPECT_EQ(*log, (Log_{"root:enabled", "mid:enabled"}));

    // A child that is inactive itself stays inactive when its parent comes back.
    log->clear();
    // With mid already off, switching root off must not disable it a second time, and switching
    // root on must not revive it. The leaf stays inactive through mid although its own flag is
    // set.
    mid.setActive(false);
    root.setActive(false);
    root.setActive(true);
    EXPECT_EQ(*log, (Log_{"mid:disabled", "root:disabled", "root:enabled"}));
    EXPECT_FALSE(leaf.activeInHierarchy());
}

TEST(Lifecycle, ReparentingUnderInactiveParentDisables) {
    TestWorld t;
    auto log = std::make_shared<Log_>();
    Entity& hidden = t.world.createEntity("hidden");
    hidden.setActive(false);
    Entity& e = t.world.createEntity("e");
    e.add<Recorder>(log);
    log->clear();
    // Moving the entity changes its effective state, so the hook runs inside setParent. Detaching
    // it enables it again without a second created.
    e.setParent(&hidden);
    EXPECT_EQ(*log, (Log_{"r:disabled"}));
    e.setParent(nullptr);
    EXPECT_EQ(*log, (Log_{"r:disabled", "r:enabled"}));
}

TEST(Lifecycle, ComponentAddedDuringFrameStartsNextFrame) {
    TestWorld t;
    auto log = std::make_shared<Log_>();
    struct Spawner : Component {
        std::shared_ptr<Log_> log;
        bool done = false;
        void onFrame() override {
            // onFrame runs each tick, so without this guard the second tick would add another
            // Recorder and spoil the expected log.
            if (done) return;
            done = true;
            entity().add<Recorder>(log, "new");
        }
    };
    auto& s = t.world.createEntity("s").add<Spawner>();
    // Assigned after add, which is early enough because the log is first used in onFrame during
    // the tick.
    s.log = log;
    t.tick(0.004f);
    // Created and enabled run inside add, but the new component joins neither the rest of this
    // frame nor its late pass.
    EXPECT_EQ(*log, (Log_{"new:created", "new:enabled"}));
    t.tick(0.004f);
    EXPECT_EQ(*log, (Log_{"new:created", "new:enabled", "new:first", "new:frame", "new:late"}));
}

TEST(Destruction, RefsEmptyOnlyAfterDestruction) {
    TestWorld t;
    Entity& e = t.world.createEntity("e");
    auto& r = e.add<Recorder>();
    Ref<Entity> er = e.ref();
    Ref<Recorder> rr = r.refAs<Recorder>();
    // A reference that was never bound reports empty() and also tests false.
    Ref<Entity> never;
    EXPECT_TRUE(never.empty());
    EXPECT_FALSE(never);

    t.world.destroy(e);
    EXPECT_TRUE(er) << "still there until the end of the frame";
    t.tick();
    // References to the entity and to its component both turn false, though only the entity was
    // passed to destroy.
    EXPECT_FALSE(er);
    EXPECT_FALSE(rr);
    EXPECT_EQ(er.get(), nullptr);
    EXPECT_EQ(t.world.activeScene().entityCount(), 0u);
}

TEST(Destruction, DestroyingParentTakesChildrenAndComponentAlone) {
    TestWorld t;
    Entity& p = t.world.createEntity("p");
    Entity& c = t.world.createEntity("c", &p);
    // Two components of the same type on one entity are told apart by reference, so removing one
    // must leave the other attached.
    auto& keep = p.add<Recorder>();
    auto& drop = p.add<Recorder>();
    Ref<Recorder> keepRef = keep.refAs<Recorder>(), dropRef = drop.refAs<Recorder>();
    t.world.destroy(drop);
    t.tick();
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(dropRef);
    EXPECT_EQ(p.components().size(), 1u);

    Ref<Entity> child = c.ref();
    // No tick is needed here: the child and the remaining component are gone when the call
    // returns.
    t.world.destroyImmediate(p);
    EXPECT_FALSE(child);
    EXPECT_FALSE(keepRef);
}

TEST(Destruction, DelayedDestroyRunsOnGameTime) {
    TestWorld t;
    Ref<Entity> e = t.world.createEntity("e").ref();
    t.world.destroy(*e, 0.5f);
    t.frames(24); // 0.48 s
    EXPECT_TRUE(e);
    // The 25th frame would land on about 0.50 s, where float rounding could decide either way.
    // Going to 26 frames (0.52 s) passes the delay clearly.
    t.frames(2);
    EXPECT_FALSE(e);
}

TEST(Destruction, SelfDestroyImmediateInsideHookIsSafe) {
    TestWorld t;
    // Destroys its own entity from inside the hook the world is running at that moment. The
    // Recorder on the same entity goes with it in mid-frame, and the second tick goes over what
    // the first one left.
    struct Suicide : Component {
        void onFrame() override { world().destroyImmediate(entity()); }
    };
    Ref<Entity> e = t.world.createEntity("e").ref();
    e->add<Suicide>();
    e->add<Recorder>();
    t.tick();
    t.tick();
    EXPECT_FALSE(e);
}

TEST(Templates, FieldsAreSetBeforeCreatedAndPoseApplies) {
    TestWorld t;
    auto log = std::make_shared<Log_>();
    t.world.templates().add("Cars/Sedan", [log](Entity& root) {
        auto& r = root.add<Recorder>(log, "body");
        // The expected "created7" shows that hooks wait until the builder has finished; run inside
        // add, created would not have seen the 7.
        r.setBeforeCreated = 7;
        Entity& wheel = root.world().createEntity("Wheel", &root);
        wheel.transform().setLocalPosition({1, 0, 2});
        wheel.add<Recorder>(log, "wheel");
    });
    Entity* car = t.world.instantiate("Cars/Sedan", {10, 0, 0}, Quat::euler(0, 90, 0));
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name(), "Sedan");
    EXPECT_EQ(*log, (Log_{"body:created7", "body:enabled", "wheel:created", "wheel:enabled"}));
    // The wheel's local (1, 0, 2) turned 90 degrees about y becomes (2, 0, -1), and adding the
    // car's x of 10 gives (12, 0, -1). The tolerance absorbs rounding in the rotation.
    Vec3 wheelPos = car->childNamed("Wheel")->transform().position();
    EXPECT_NEAR(wheelPos.x, 12, 1e-4);
    EXPECT_NEAR(wheelPos.z, -1, 1e-4);

    // An unknown template name gives a null pointer and an error in the log, so callers have to
    // check the result.
    EXPECT_EQ(t.world.instantiate("Cars/Missing"), nullptr);
    EXPECT_TRUE(t.world.log().contains("Cars/Missing", LogLevel::Error));
}

TEST(Templates, DeepCopyCopiesComponentsAndHierarchy) {
    TestWorld t;
    auto log = std::make_shared<Log_>();
    Entity& orig = t.world.createEntity("orig");
    orig.transform().setPosition({1, 2, 3});
    auto& r = orig.add<Recorder>(log, "x");
    // Set after the original's created hook already ran, so a "created3" in the log can only come
    // from the copy, whose fields are filled before its hooks run.
    r.setBeforeCreated = 3;
    Entity& kid = t.world.createEntity("kid", &orig);
    // The copied child keeps its inactive flag, so its Recorder logs nothing and only the "x"
    // lines are expected.
    kid.setActive(false);
    kid.add<Recorder>(log, "kid");
    log->clear();

    Entity& copy = t.world.copy(orig);
    EXPECT_EQ(copy.name(), "orig(Clone)");
    EXPECT_EQ(copy.transform().position(), (Vec3{1, 2, 3}));
    ASSERT_NE(copy.get<Recorder>(), nullptr);
    // The copy must own a separate component rather than share the original's.
    EXPECT_NE(copy.get<Recorder>(), &r);
    EXPECT_EQ(copy.get<Recorder>()->setBeforeCreated, 3);
    ASSERT_EQ(copy.childCount(), 1u);
    EXPECT_FALSE(copy.child(0)->activeSelf());
    EXPECT_EQ(*log, (Log_{"x:created3", "x:enabled"}));
}

} // namespace
