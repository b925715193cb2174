#pragma once
// Routines: coroutines that the world steps, awaiting the next frame, the end of the frame,
// the next physics step, seconds of game or real time, or a condition.
//
//   Routine Blink(int times) {
//       for (int i = 0; i < times; ++i) { co_await WaitSeconds{0.5f}; toggle(); }
//   }
//   startRoutine(Blink(3));
//
// Write routines as member functions (or free functions taking what they need): a lambda
// coroutine's captures die with the lambda object, long before the routine finishes.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace vl {

class Clock;

enum class WaitKind { None, NextFrame, EndOfFrame, PhysicsStep, GameSeconds, RealSeconds, Until, While };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double deadline = 0;
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;  // a nested routine being awaited
        std::coroutine_handle<promise_type> parent; // resumed when this one finishes
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto parent = h.promise().parent;
                if (parent) {
                    parent.promise().child = {};
                    return parent;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() {
        auto h = handle_;
        handle_ = {};
        return h;
    }

    // Awaiting a routine from a routine runs it to its end before the awaiter goes on.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept {
        awaiting.promise().child = handle_;
        handle_.promise().parent = awaiting;
        return handle_;
    }
    void await_resume() {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
// The runner that is resuming a routine on this thread; awaitables read its clock.
const Clock* currentRoutineClock();
template <WaitKind K> struct SimpleWait {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = RoutineWait{K, 0, {}}; }
    void await_resume() const noexcept {}
};
} // namespace detail

using NextFrame = detail::SimpleWait<WaitKind::NextFrame>;
using EndOfFrame = detail::SimpleWait<WaitKind::EndOfFrame>;
using NextPhysicsStep = detail::SimpleWait<WaitKind::PhysicsStep>;

// Waits `seconds` of scaled game time (a paused clock holds it).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits `seconds` of real time, whatever the time scale.
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the first frame in which the predicate holds (checked once per frame).
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = {WaitKind::Until, 0, std::move(predicate)};
    }
    void await_resume() const noexcept {}
};

// Resumes in the first frame in which the predicate no longer holds.
struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate || !predicate(); }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = {WaitKind::While, 0, std::move(predicate)};
    }
    void await_resume() const noexcept {}
};

// Owns running routines and resumes them at the phases of the frame.
class RoutineRunner {
public:
    using OwnerId = std::uint64_t;
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    explicit RoutineRunner(const Clock& clock) : clock_(clock) {}
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    void setErrorHandler(ErrorHandler handler) { onError_ = std::move(handler); }

    // Runs the routine at once up to its first wait; returns its id (0 when it already ended).
    std::uint64_t start(OwnerId owner, Routine routine);
    void stop(std::uint64_t id);
    void stopAll(OwnerId owner);
    bool isRunning(std::uint64_t id) const;
    std::size_t runningCount() const { return running_.size(); }

    // Phases, called by the world.
    void afterPhysicsStep();
    void afterFrame(); // next-frame, seconds and conditions
    void endOfFrame();

private:
    struct Running {
        std::uint64_t id;
        OwnerId owner;
        Routine::Handle root;
        bool stopped = false;
    };
    static Routine::Handle leaf(Routine::Handle root);
    bool ready(const RoutineWait& wait, bool physicsPhase, bool endPhase) const;
    void resume(Running& r);
    void phase(bool physicsPhase, bool endPhase);
    void sweep();

    const Clock& clock_;
    std::vector<Running> running_;
    std::uint64_t nextId_ = 1;
    ErrorHandler onError_;
    int depth_ = 0;
};

} // namespace vl
