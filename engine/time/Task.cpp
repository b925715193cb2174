/*
 * Runs tasks that nothing awaits. spawn() wraps each in a driver coroutine that awaits it, logs
 * what it throws and reports to finished(). live_ maps a driver's frame address to its owner and
 * stop flag; code that destroys a driver must take the address out itself, as the driver's last
 * line then never runs. Stopped tasks still on this thread's stack wait in stopped_ for reap().
 */
#include "engine/time/Task.h"

#include <algorithm>

namespace vl {

// A self-destroying driver coroutine that awaits the spawned task.
struct TaskScope::Detached {
    struct promise_type {
        Detached get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // Starts suspended, so that spawn() can enter the driver in live_ before any of the task
        // runs.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Does not suspend at the end, so a driver that finishes frees its own frame.
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

// Lets the driver tell its scope that it has finished.
struct TaskFinish {
    static void done(TaskScope& scope, void* driver) { scope.finished(driver); }
};

namespace {
struct SelfAddress {
    void* address = nullptr;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h) noexcept {
        address = h.address();
        return false; // carry on at once
    }
    void* await_resume() const noexcept { return address; }
};

// Task and text are taken by value to live in the driver's frame: destroying the driver destroys
// the task with it.
TaskScope::Detached drive(Task<void> task, std::string what, Log& log, TaskScope& scope) {
    void* self = co_await SelfAddress{};
    try {
        co_await task;
    } catch (const std::exception& e) {
        log.error(what + " failed: " + e.what());
    } catch (...) {
        log.error(what + " failed with an unknown error");
    }
    TaskFinish::done(scope, self);
}
} // namespace

void TaskScope::spawn(Task<void> task, std::string what, std::uint64_t owner) {
    if (!task.valid()) return;
    Detached d = drive(std::move(task), std::move(what), log_, *this);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    live_[d.handle.address()] = Live{owner, stop};
    // The stop flag must be current before resume(), which runs the task up to its first real
    // suspension.
    TaskContext::Scope context(std::move(stop));
    MainThreadQueue::Scope scope(queue_);
    d.handle.resume();
}

void TaskScope::finished(void* driver) {
    live_.erase(driver);
    // A task stopped while running may still finish by itself; its frame is then gone and reap()
    // must not find it.
    std::erase(stopped_, driver);
}

std::size_t TaskScope::running(std::uint64_t owner) const {
    return static_cast<std::size_t>(std::count_if(
        live_.begin(), live_.end(), [owner](const auto& l) { return l.second.owner == owner; }));
}

void TaskScope::stopAll(std::uint64_t owner) {
    std::vector<void*> now;
    for (auto& [driver, live] : live_) {
        // Skipping flags already set keeps a second call from listing the same driver twice.
        if (live.owner != owner || TaskContext::stopped(live.stop)) continue;
        live.stop->store(true, std::memory_order_release);
        if (TaskContext::running(live.stop))
            stopped_.push_back(driver);
        else
            now.push_back(driver);
    }
    // Erased first: freeing a frame runs destructors that may reach this scope again.
    for (void* driver : now)
        live_.erase(driver);
    for (void* driver : now)
        std::coroutine_handle<>::from_address(driver).destroy();
}

void TaskScope::reap() {
    // Moved out first, since destructors run by destroy() may stop more tasks and append to
    // stopped_.
    auto doomed = std::move(stopped_);
    stopped_.clear();
    for (void* driver : doomed) {
        if (!live_.erase(driver)) continue; // finished on its own meanwhile
        std::coroutine_handle<>::from_address(driver).destroy();
    }
}

TaskScope::~TaskScope() {
    // Copy: destroying a driver does not run its final erase.
    std::vector<void*> doomed;
    for (auto& [driver, live] : live_)
        doomed.push_back(driver);
    live_.clear();
    stopped_.clear();
    for (void* p : doomed)
        std::coroutine_handle<>::from_address(p).destroy();
}

} // namespace vl
