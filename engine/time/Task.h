#pragma once
// Tasks: coroutines for awaited service calls and multi-step work.
//
//   Task<int> LoadCoins() { auto snap = co_await db.get(path); co_return snap.asInt(); }
//   Task<void> Refresh() { int coins = co_await LoadCoins(); label.setText(...); }
//
// A task is lazy: it starts when awaited or spawned. It awaits other tasks and Deferred
// results; every resumption happens on the main thread of the world that runs it.
#include "engine/base/Log.h"
#include "engine/time/MainThreadQueue.h"
#include "engine/time/TaskContext.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vl {

template <class T = void> class Task;

namespace detail {
struct TaskPromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto c = h.promise().continuation;
            return c ? c : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { error = std::current_exception(); }
};

template <class T> struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    Task<T> get_return_object();
    template <class U> void return_value(U&& v) { value.emplace(std::forward<U>(v)); }
    T take() {
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <> struct TaskPromise<void> : TaskPromiseBase {
    Task<void> get_return_object();
    void return_void() {}
    void take() {
        if (error) std::rethrow_exception(error);
    }
};
} // namespace detail

template <class T> class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return handle_ && handle_.done(); }

    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        handle_.promise().continuation = awaiting;
        return handle_;
    }
    T await_resume() {
        if (!handle_) throw std::logic_error("awaited an empty task");
        return handle_.promise().take();
    }

private:
    Handle handle_;
};

template <class T> Task<T> detail::TaskPromise<T>::get_return_object() {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> detail::TaskPromise<void>::get_return_object() {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

// Owns tasks started without awaiting. A task's exception goes to the log; tasks still
// waiting when the scope dies are destroyed, and their pending results never resume them.
// Each task may name an owner (a component's id): stopping the owner's tasks ends them the
// same way, so that none resumes after its owner is gone.
class TaskScope {
public:
    // Tasks spawned here suspend and resume through `queue` (the owning world's).
    TaskScope(Log& log, std::shared_ptr<MainThreadQueue> queue) : log_(log), queue_(std::move(queue)) {}
    ~TaskScope();
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;

    // Starts the task now; it runs until its first real suspension before this returns.
    void spawn(Task<void> task, std::string what = "task", std::uint64_t owner = 0);
    std::size_t running() const { return live_.size(); }
    std::size_t running(std::uint64_t owner) const;
    // Ends the owner's tasks: none resumes again. Their frames are freed now, except a task on
    // this thread's stack (it stopped its own owner), which is freed by the next reap().
    void stopAll(std::uint64_t owner);
    // Frees the frames of stopped tasks that were running when stopped; call between frames.
    void reap();

    struct Detached; // the driver coroutine behind a spawned task

private:
    friend struct TaskFinish;
    struct Live {
        std::uint64_t owner = 0;
        TaskStopFlag stop;
    };
    void finished(void* driver);

    Log& log_;
    std::shared_ptr<MainThreadQueue> queue_;
    std::map<void*, Live> live_;
    std::vector<void*> stopped_; // stopped while running; freed by reap()
};

} // namespace vl
