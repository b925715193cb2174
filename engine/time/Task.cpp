#include "engine/time/Task.h"

namespace vl {

// A self-destroying driver coroutine that awaits the spawned task.
struct TaskScope::Detached {
    struct promise_type {
        Detached get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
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

TaskScope::Detached drive(Task<void> task, std::string what, Log& log, std::set<void*>& live) {
    void* self = co_await SelfAddress{};
    try {
        co_await task;
    } catch (const std::exception& e) {
        log.error(what + " failed: " + e.what());
    } catch (...) {
        log.error(what + " failed with an unknown error");
    }
    live.erase(self);
}
} // namespace

void TaskScope::spawn(Task<void> task, std::string what) {
    if (!task.valid()) return;
    Detached d = drive(std::move(task), std::move(what), log_, live_);
    live_.insert(d.handle.address());
    MainThreadQueue::Scope scope(queue_);
    d.handle.resume();
}

TaskScope::~TaskScope() {
    // Copy: destroying a driver does not run its final erase.
    std::set<void*> doomed = live_;
    live_.clear();
    for (void* p : doomed)
        std::coroutine_handle<>::from_address(p).destroy();
}

} // namespace vl
