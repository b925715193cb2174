/*
 * Tests everything that depends on the frame clock or on work finishing later: fixed physics
 * steps, delayed calls, frame-driven routines, and tasks that await results completed on other
 * threads. The tests drive a manual clock tick by tick, so frame numbers and elapsed times can be
 * worked out exactly. Results may be completed on a worker, but a waiting task resumes only in a
 * tick of its world. The later tests follow the lifetime rules: a task ends with its component or
 * world, and its coroutine frames are freed then.
 */
#include "TestWorld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

using namespace vl;
using namespace vl::test;

namespace {

TEST(Clock, FixedStepsFollowTheAccumulatorAndTimeScale) {
    TestWorld t;
    struct Steps : Component {
        int physics = 0, frames = 0;
        float dtInPhysics = 0;
        void onPhysicsStep() override {
            ++physics;
            // During a physics step deltaTime() returns the fixed step, 0.02, and not the 0.05
            // passed to the tick. It is stored here because the value differs once the step is
            // over.
            dtInPhysics = world().clock().deltaTime();
        }
        void onFrame() override { ++frames; }
    };
    auto& s = t.world.createEntity("s").add<Steps>();
    t.frames(3, 0.05f); // 0.15 s: seven steps of 0.02 s
    EXPECT_EQ(s.physics, 7);
    EXPECT_EQ(s.frames, 3);
    EXPECT_FLOAT_EQ(s.dtInPhysics, 0.02f);
    EXPECT_NEAR(t.world.clock().time(), 0.15f, 1e-6);

    t.world.clock().setTimeScale(0);
    t.frames(5, 0.05f);
    EXPECT_EQ(s.physics, 7) << "a paused clock runs no physics step";
    EXPECT_NEAR(t.world.clock().time(), 0.15f, 1e-6);
    // Unscaled time also counts the paused frames: 3 x 0.05 before the pause and 5 x 0.05 during
    // it make 0.40.
    EXPECT_NEAR(t.world.clock().unscaledTime(), 0.40f, 1e-5);
    EXPECT_FLOAT_EQ(t.world.clock().deltaTime(), 0);

    t.world.clock().setTimeScale(1);
    t.world.clock().setFixedDeltaTime(0.01f);
    t.tick(0.05f);
    // The seven steps used 0.14 s of the first 0.15 s. The remaining 0.01 s plus 0.05 s gives six
    // steps of 0.01 s, and 7 + 6 = 13.
    EXPECT_EQ(s.physics, 13) << "0.01 s left over from before, plus 0.05 s of 0.01 s steps";
}

TEST(Clock, HitchIsClampedAndDateTimeComesFromTheSource) {
    TestWorld t;
    // However long the frame took, it adds no more than a third of a second to scaled time.
    t.tick(5.0f);
    EXPECT_NEAR(t.world.clock().time(), 1.0f / 3.0f, 1e-6);
    t.time->setUtcTicks(DateTime::fromCivil(2026, 12, 26, 8, 30, 0).ticks);
    // Two hours expressed in ticks; it moves now() from 08:30 to 10:30 and leaves utcNow()
    // unchanged.
    t.time->setLocalOffsetTicks(2 * 3600 * DateTime::ticksPerSecond);
    EXPECT_EQ(t.world.clock().utcNow().toString(), "2026-12-26 08:30:00");
    EXPECT_EQ(t.world.clock().now().toString(), "2026-12-26 10:30:00");
    EXPECT_EQ(DateTime::fromCivil(1, 1, 1).ticks, 0);
    EXPECT_EQ(DateTime::fromCivil(1970, 1, 1).ticks, DateTime::unixEpochTicks);
}

// Registers Ping as a named handler, so invoke can find it without being given a callback. The
// frame number in the text shows when the call fired.
struct Invoker : Component {
    std::vector<std::string> fired;
    void onCreated() override {
        handle("Ping", [this] { fired.push_back("ping@" + std::to_string(world().clock().frameCount())); });
    }
};

TEST(DelayedCalls, FireOnTheScaledClockAndCancelByName) {
    TestWorld t;
    auto& c = t.world.createEntity("c").add<Invoker>();
    c.invoke("Ping", 0.05f); // due after frame 3 (0.06 s)
    c.invoke("Other", 0.02f, [&] { c.fired.push_back("other"); });
    // Would be due in the very first frame, so its absence from the list can only come from the
    // cancellation.
    c.invoke("Cancelled", 0.01f, [&] { c.fired.push_back("never"); });
    EXPECT_TRUE(c.isInvoking("Cancelled"));
    c.cancelInvoke("Cancelled");
    EXPECT_FALSE(c.isInvoking("Cancelled"));
    // Two frames make 0.04 s: past the 0.02 s of Other, short of the 0.05 s of Ping.
    t.frames(2);
    EXPECT_EQ(c.fired, (std::vector<std::string>{"other"}));
    t.world.clock().setTimeScale(0);
    t.frames(10);
    EXPECT_EQ(c.fired.size(), 1u) << "a paused clock holds delayed calls";
    t.world.clock().setTimeScale(1);
    t.frames(1);
    // Paused frames add no scaled time but are still counted, so 2 + 10 + 1 gives frame 13, where
    // scaled time reaches 0.06 s.
    EXPECT_EQ(c.fired, (std::vector<std::string>{"other", "ping@13"}));
    EXPECT_FALSE(c.isInvoking());
}

TEST(DelayedCalls, RepeatingFiresWhileInactiveAndDiesWithComponent) {
    TestWorld t;
    Entity& e = t.world.createEntity("e");
    auto& c = e.add<Invoker>();
    int n = 0;
    // The first number is the delay to the first call, the second the interval after it, so calls
    // fall at 0.1 s, 0.2 s, 0.3 s and so on.
    c.invokeRepeating("Tick", 0.1f, 0.1f, [&] { ++n; });
    t.frames(10); // 0.2 s
    EXPECT_EQ(n, 2);
    // The chosen rule: a delayed call keeps firing while its entity is inactive.
    e.setActive(false);
    t.frames(5);
    EXPECT_EQ(n, 3);
    t.world.destroy(e);
    // These 0.4 s would bring about four more calls if the component's death had not ended the
    // repetition.
    t.frames(20);
    EXPECT_EQ(n, 3);
}

TEST(DelayedCalls, MissingHandlerIsLogged) {
    TestWorld t;
    auto& c = t.world.createEntity("c").add<Invoker>();
    // There is neither a callback nor a handler of this name, and that shows only when the call
    // comes due, hence the tick before the log is read.
    c.invoke("Nope", 0);
    t.tick();
    EXPECT_TRUE(t.world.log().contains("Nope", LogLevel::Error));
}

// Steps goes through each kind of wait and records an entry after each one, so the trace shows
// both the order and the moment of every resumption.
struct Walker : Component {
    std::vector<std::string> trace;
    bool gate = false;
    std::uint64_t last = 0;
    Routine Steps() {
        trace.push_back("start");
        co_await NextFrame{};
        trace.push_back("frame " + std::to_string(world().clock().frameCount()));
        co_await NextPhysicsStep{};
        trace.push_back(std::string("physics ") + (world().clock().inFixedStep() ? "in-step" : "outside"));
        co_await WaitSeconds{0.1f};
        trace.push_back("seconds " + std::to_string(world().clock().frameCount()));
        // The condition captures the component and reads gate anew each time, so the test opens it
        // simply by setting the field.
        co_await WaitUntil{[this] { return gate; }};
        trace.push_back("gate");
        // Waits for the whole nested routine: "after inner" cannot appear before Inner has passed
        // its own wait and returned.
        co_await Inner();
        trace.push_back("after inner");
        co_await EndOfFrame{};
        trace.push_back("end");
    }
    Routine Inner() {
        co_await NextFrame{};
        trace.push_back("inner");
    }
    Routine Forever() {
        // Never returns by itself, so it ends only when something else stops it. It adds one entry
        // per frame, which makes the trace length a frame count.
        for (;;) {
            co_await NextFrame{};
            trace.push_back("tick");
        }
    }
};

TEST(Routines, AwaitEachKindInOrder) {
    TestWorld t;
    auto& w = t.world.createEntity("w").add<Walker>();
    w.startRoutine(w.Steps());
    EXPECT_EQ(w.trace, (std::vector<std::string>{"start"})) << "runs at once to its first wait";
    t.tick(); // frame 1
    t.tick(); // frame 2: physics step
    // This reaches frame 8. The 0.1 s wait began in frame 2 and lasted five frames of 0.02 s, so
    // it ended in frame 7, and the routine now stands at the closed gate.
    t.frames(6);
    EXPECT_EQ(w.trace[1], "frame 1");
    EXPECT_EQ(w.trace[2], "physics in-step");
    EXPECT_EQ(w.trace[3], "seconds 7");
    w.gate = true;
    // The first tick passes the gate and starts Inner, which waits for the next frame. The second
    // finishes Inner, resumes Steps and also reaches the end of that frame.
    t.tick();
    t.tick();
    EXPECT_EQ(w.trace, (std::vector<std::string>{"start", "frame 1", "physics in-step", "seconds 7", "gate",
                                                 "inner", "after inner", "end"}));
    EXPECT_EQ(t.world.routines().runningCount(), 0u);
}

TEST(Routines, StopByHandleAllAndOnDeactivation) {
    TestWorld t;
    Entity& e = t.world.createEntity("w");
    auto& w = e.add<Walker>();
    auto id = w.startRoutine(w.Forever());
    t.frames(2);
    w.stopRoutine(id);
    t.frames(2);
    EXPECT_EQ(w.trace.size(), 2u);

    w.startRoutine(w.Forever());
    t.tick();
    e.setActive(false);
    t.frames(3);
    EXPECT_EQ(w.trace.size(), 3u) << "deactivating the entity stops its routines";
    // Reactivating does not bring a stopped routine back; it would have to be started again.
    e.setActive(true);
    EXPECT_EQ(t.world.routines().runningCount(), 0u);

    w.startRoutine(w.Forever());
    t.world.destroy(e);
    t.frames(2);
    EXPECT_EQ(t.world.routines().runningCount(), 0u);
}

TEST(Routines, StartOnInactiveEntityIsRefused) {
    TestWorld t;
    Entity& e = t.world.createEntity("w");
    auto& w = e.add<Walker>();
    e.setActive(false);
    // Zero is the id returned when no routine was started.
    EXPECT_EQ(w.startRoutine(w.Forever()), 0u);
    EXPECT_TRUE(t.world.log().contains("inactive", LogLevel::Error));
}

// Tasks
Task<int> Answer(Deferred<int> d) {
    // The added one shows that the value went through both coroutines: 41 from the worker becomes
    // 42.
    int v = co_await d;
    co_return v + 1;
}

TEST(Tasks, ResumeOnTheMainThreadAfterAWorkerCompletes) {
    TestWorld t;
    const auto mainId = std::this_thread::get_id();
    std::thread::id resumedOn;
    int result = 0;
    Deferred<int> d;
    // A coroutine lambda reaches its captures through the closure object, so body has to stay in
    // scope until the task has finished.
    auto body = [&]() -> Task<void> {
        result = co_await Answer(d);
        resumedOn = std::this_thread::get_id();
    };
    t.world.tasks().spawn(body());
    EXPECT_EQ(result, 0);
    // The worker gets its own copy of d, and copies share one result, so resolving this copy
    // completes the one the task awaits.
    std::thread worker([d]() mutable { d.resolve(41); });
    // Joining first makes sure the result is already complete, so the check that follows shows
    // that completion alone does not resume the task.
    worker.join();
    EXPECT_EQ(result, 0) << "nothing resumes on the worker";
    t.tick();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(resumedOn, mainId);
    EXPECT_EQ(t.world.tasks().running(), 0u);
}

TEST(Tasks, BackgroundJobResultPostsBackAndFailuresReachTheLog) {
    TestWorld t;
    int got = 0;
    auto job = t.world.jobs().run([](CancellationToken) { return 6 * 7; });
    auto waiter = [&](Deferred<int> r) -> Task<void> { got = co_await r; };
    t.world.tasks().spawn(waiter(job));
    // The job finishes at a time the test does not control, so it polls for about a second at most
    // (200 x 5 ms) and stops as soon as the value arrives. The ticks are needed because they
    // resume the waiter.
    for (int i = 0; i < 200 && got == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        t.tick();
    }
    EXPECT_EQ(got, 42);

    auto failing = []() -> Task<void> {
        throw std::runtime_error("disk on fire");
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call to failing() and not belong to a task.
        co_return;
    };
    t.world.tasks().spawn(failing(), "Save");
    // The task throws before any wait, so the failure is logged during spawn and no tick is
    // needed. The label given to spawn opens the message.
    EXPECT_TRUE(t.world.log().contains("Save failed: disk on fire", LogLevel::Error));

    CancellationSource cancel;
    // Cancelled before the job is submitted, so its awaiter receives an exception instead of the
    // value 1.
    cancel.cancel();
    auto never = t.world.jobs().run([](CancellationToken) { return 1; }, cancel.token());
    std::string error;
    auto catcher = [&](Deferred<int> r) -> Task<void> {
        try {
            co_await r;
        } catch (const OperationError& e) {
            error = e.what();
        }
    };
    t.world.tasks().spawn(catcher(never));
    for (int i = 0; i < 200 && error.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        t.tick();
    }
    EXPECT_EQ(error, "cancelled");
    EXPECT_TRUE(never.cancelled());
    EXPECT_TRUE(t.world.jobs().probe(1.0));
}

// Completion callbacks see the outcome once, whichever way the result ends; a cancelled result
// throws OperationCancelled into its awaiter and ignores the late outcome of its work.
TEST(Deferreds, CallbacksSeeTheOutcomeAndCancellationWins) {
    struct Seen {
        DeferredState state;
        std::string message;
        std::optional<int> value;
    };
    auto watch = [](const Deferred<int>& d, std::vector<Seen>& out) {
        // The callback keeps a reference to out, so the vector must still exist whenever d
        // completes.
        d.onComplete([&out](const Deferred<int>& r) {
            out.push_back({r.state(), r.errorMessage(), r.peek()});
        });
    };
    // Pairs each way of ending a result with what the callbacks must see. Only success carries a
    // value; cancelling without a reason gives the message "cancelled".
    const std::pair<std::function<void(Deferred<int>&)>, Seen> cases[] = {
        {[](Deferred<int>& d) { d.resolve(7); }, {DeferredState::Succeeded, "", 7}},
        {[](Deferred<int>& d) { d.fail("disk full"); }, {DeferredState::Failed, "disk full", std::nullopt}},
        {[](Deferred<int>& d) { d.cancel(); }, {DeferredState::Cancelled, "cancelled", std::nullopt}},
    };
    for (const auto& [end, want] : cases) {
        Deferred<int> d;
        std::vector<Seen> seen;
        watch(d, seen);
        watch(d, seen);
        EXPECT_EQ(d.state(), DeferredState::Pending);
        std::thread worker([&] {
            end(d);
            d.resolve(99); // a second completion changes nothing and calls nobody again
        });
        // The callbacks have run by the time the worker ends, with no tick involved. The vector
        // has no lock, so it must not be read before this join.
        worker.join();
        ASSERT_EQ(seen.size(), 2u);
        for (const auto& s : seen) {
            EXPECT_EQ(s.state, want.state);
            EXPECT_EQ(s.message, want.message);
            EXPECT_EQ(s.value, want.value);
        }
        watch(d, seen); // added after the end: runs at once
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen.back().state, want.state);
    }

    TestWorld t;
    Deferred<int> pending;
    std::string caught;
    bool cancelledType = false;
    // Everything is passed as a parameter and nothing is captured, because this closure is a
    // temporary that is gone after the statement while the task is still waiting. Parameters are
    // kept in the coroutine frame.
    t.world.tasks().spawn([](Deferred<int> d, std::string& msg, bool& type) -> Task<void> {
        try {
            co_await d;
        } catch (const OperationCancelled& e) {
            // The handler for cancellation has to stand first: a cancelled result can also be
            // caught as OperationError, as the job test above does.
            type = true;
            msg = e.what();
        } catch (const OperationError& e) {
            msg = e.what();
        }
    }(pending, caught, cancelledType));
    pending.cancel("the player left the garage");
    pending.resolve(1);
    t.tick();
    EXPECT_TRUE(cancelledType);
    EXPECT_EQ(caught, "the player left the garage");
    EXPECT_EQ(pending.peek(), std::nullopt);
}

TEST(Tasks, PendingTaskDiesWithItsWorldAndIsNeverResumed) {
    Deferred<int> d;
    bool resumed = false;
    {
        TestWorld t;
        auto body = [&](Deferred<int> x) -> Task<void> {
            co_await x;
            resumed = true;
        };
        t.world.tasks().spawn(body(d));
        EXPECT_EQ(t.world.tasks().running(), 1u);
    }
    // The result outlives the world, so completing it here would resume a dead coroutine if it
    // still knew its waiter.
    d.resolve(1);
    EXPECT_FALSE(resumed);
}

} // namespace

namespace {
// Counts frees of the coroutine frames that hold one.
struct FrameGuard {
    // Points into the component that owns the task, so that object must stay allocated until the
    // frame is freed.
    int* freed;
    explicit FrameGuard(int* f) : freed(f) {}
    // A copy would add a second count for the same frame.
    FrameGuard(const FrameGuard&) = delete;
    ~FrameGuard() { ++*freed; }
};

// A component whose task awaits results and records how far it got.
struct Waiter : Component {
    std::vector<std::string> steps;
    int freed = 0;
    bool destroySelfAfterFirst = false;

    Task<int> inner(Deferred<int> d) {
        FrameGuard g(&freed);
        // The guard is a local of the coroutine, so it counts when this returns and also when the
        // frame is destroyed while still suspended.
        co_return co_await d;
    }
    Task<void> body(Deferred<int> first, Deferred<int> second) {
        FrameGuard g(&freed);
        steps.push_back("start");
        int a = co_await inner(first);
        steps.push_back("first " + std::to_string(a));
        // The coroutine runs on after this, and the guard later writes to a member when the frame
        // is freed. The test therefore holds a shared pointer to the component.
        if (destroySelfAfterFirst) world().destroyImmediate(*this);
        co_await second;
        steps.push_back("second");
    }
};
} // namespace

TEST(Tasks, AComponentsTasksEndWithItAndNeverResume) {
    struct Case {
        const char* name;
        // Runs between the task's start and the completion of its result.
        std::function<void(TestWorld&, Waiter&, Deferred<int>&)> act;
    };
    const std::vector<Case> cases = {
        {"destroyed at frame end, then the result comes",
         [](TestWorld& t, Waiter& w, Deferred<int>& d) {
             t.world.destroy(w.entity());
             t.tick();
             d.resolve(1);
         }},
        {"the result's resumption is already posted when it is destroyed",
         [](TestWorld& t, Waiter& w, Deferred<int>& d) {
             d.resolve(1);
             t.world.destroyImmediate(w.entity());
         }},
        {"its scene is unloaded",
         [](TestWorld& t, Waiter&, Deferred<int>& d) {
             // Scene "b" replaces scene "a", which owns the waiter, so the waiter is already gone
             // when the result arrives.
             t.world.scenes().loadNow(1);
             d.resolve(1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld t;
        t.world.scenes().add("a", [](Scene&) {});
        t.world.scenes().add("b", [](Scene&) {});
        // Has to come before the entity is created, so that the waiter belongs to a scene that can
        // be unloaded.
        t.world.scenes().loadNow(0);
        auto& w = t.world.createEntity("waiter").add<Waiter>();
        Deferred<int> first, second;
        w.spawn(w.body(first, second));
        const std::uint64_t id = w.id();
        // Counts the tasks owned by this component. The nested inner call has a frame of its own
        // but is not counted as a separate task.
        EXPECT_EQ(t.world.tasks().running(id), 1u);
        // Kept alive past destruction so that a stray resumption would show, not crash.
        auto keep = w.shared_from_this();
        c.act(t, w, first);
        t.frames(2);
        // If the task had resumed, a "first 1" entry would follow.
        EXPECT_EQ(w.steps, std::vector<std::string>{"start"});
        EXPECT_EQ(w.freed, 2) << "both frames (task and inner task) are freed";
        EXPECT_EQ(t.world.tasks().running(id), 0u);
    }
}

TEST(Tasks, ATaskThatDestroysItsOwnComponentRunsOnToItsNextWaitAndStopsThere) {
    TestWorld t;
    auto& w = t.world.createEntity("waiter").add<Waiter>();
    w.destroySelfAfterFirst = true;
    auto keep = w.shared_from_this();
    Deferred<int> first, second;
    w.spawn(w.body(first, second));
    first.resolve(5);
    t.tick(); // resumes, destroys its component, suspends on the second result
    EXPECT_FALSE(w.isAlive());
    EXPECT_EQ(w.steps, (std::vector<std::string>{"start", "first 5"}));
    EXPECT_EQ(w.freed, 2) << "the inner frame finished; the outer one was freed after the frame";
    // The task was waiting on this result when its frame was freed, so completing it must add no
    // "second" entry.
    second.resolve(1);
    t.frames(2);
    EXPECT_EQ(w.steps, (std::vector<std::string>{"start", "first 5"}));
    EXPECT_EQ(t.world.tasks().running(), 0u);

    // A destroyed component starts no task.
    Deferred<int> never;
    w.spawn(w.body(never, never));
    EXPECT_EQ(t.world.tasks().running(), 0u);
}
