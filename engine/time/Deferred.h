#pragma once
// A result that any thread completes and a task awaits. The awaiting coroutine resumes on
// the main thread of the world it was suspended in (through that world's main-thread queue),
// never on the completing thread, and never once the spawned task it belongs to was stopped.
// It ends once: succeeded, failed or cancelled; the first completion wins and later ones are
// ignored. Completion callbacks run on the completing thread.
#include "engine/time/MainThreadQueue.h"
#include "engine/time/TaskContext.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vl {

struct Unit {};

// Thrown into an awaiting task when the operation failed.
class OperationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown into an awaiting task when the operation was cancelled.
class OperationCancelled : public OperationError {
public:
    using OperationError::OperationError;
};

enum class DeferredState { Pending, Succeeded, Failed, Cancelled };

template <class T = Unit> class Deferred {
    struct State {
        std::mutex mutex;
        std::optional<T> value;
        std::exception_ptr error;
        std::string message;
        DeferredState state = DeferredState::Pending;
        bool done = false;
        std::coroutine_handle<> waiter;
        std::weak_ptr<MainThreadQueue> queue;
        bool viaQueue = false;
        TaskStopFlag stop; // of the spawned task that waits
        std::vector<std::function<void(const Deferred&)>> callbacks;
    };
    // Resumes the waiter, unless its task was stopped meanwhile.
    static void resumeWaiter(std::coroutine_handle<> h, const TaskStopFlag& stop) {
        if (!h || TaskContext::stopped(stop)) return;
        TaskContext::Scope context(stop);
        h.resume();
    }

public:
    Deferred() : state_(std::make_shared<State>()) {}

    void resolve(T value) {
        finish(DeferredState::Succeeded, [&](State& s) { s.value.emplace(std::move(value)); });
    }
    void fail(std::string message) { failWith(std::make_exception_ptr(OperationError(std::move(message)))); }
    void failWith(std::exception_ptr error) {
        finish(DeferredState::Failed, [&](State& s) { s.error = std::move(error); });
    }
    // Ends the result as cancelled: awaiting throws OperationCancelled. The work behind it may
    // still run to its end (a request already sent still reaches the service); its outcome is
    // then ignored.
    void cancel(std::string message = "cancelled") {
        finish(DeferredState::Cancelled,
               [&](State& s) { s.error = std::make_exception_ptr(OperationCancelled(std::move(message))); });
    }
    bool done() const {
        std::lock_guard lock(state_->mutex);
        return state_->done;
    }
    DeferredState state() const {
        std::lock_guard lock(state_->mutex);
        return state_->state;
    }
    bool succeeded() const { return state() == DeferredState::Succeeded; }
    bool failed() const { return state() == DeferredState::Failed; }
    bool cancelled() const { return state() == DeferredState::Cancelled; }
    // The failure's or cancellation's message ("" while pending or after success).
    std::string errorMessage() const {
        std::lock_guard lock(state_->mutex);
        return state_->message;
    }
    // Calls `fn` with this result once it has ended: at once (on this thread) when it already
    // has, otherwise on the completing thread right after the completion. Several callbacks
    // run in the order they were added. A callback must not block; one that touches the game
    // belongs in a task instead, which resumes on the main thread.
    void onComplete(std::function<void(const Deferred&)> fn) const {
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->done) {
                state_->callbacks.push_back(std::move(fn));
                return;
            }
        }
        fn(*this);
    }
    // The value once done (empty when it failed).
    std::optional<T> peek() const {
        std::lock_guard lock(state_->mutex);
        return state_->value;
    }

    struct Awaiter {
        std::shared_ptr<State> state;
        std::coroutine_handle<> handle;
        bool await_ready() const {
            std::lock_guard lock(state->mutex);
            return state->done;
        }
        bool await_suspend(std::coroutine_handle<> h) {
            std::lock_guard lock(state->mutex);
            if (state->done) return false;
            handle = h;
            state->waiter = h;
            auto q = MainThreadQueue::current();
            state->viaQueue = static_cast<bool>(q);
            state->queue = q;
            state->stop = TaskContext::current();
            return true;
        }
        T await_resume() {
            handle = {};
            std::lock_guard lock(state->mutex);
            if (state->error) std::rethrow_exception(state->error);
            return std::move(*state->value);
        }
        Awaiter(std::shared_ptr<State> s) : state(std::move(s)) {}
        Awaiter(Awaiter&& o) noexcept : state(std::move(o.state)), handle(o.handle) { o.handle = {}; }
        Awaiter(const Awaiter&) = delete;
        // A coroutine destroyed while waiting must not be resumed later.
        ~Awaiter() {
            if (!state || !handle) return;
            std::lock_guard lock(state->mutex);
            if (state->waiter == handle) state->waiter = {};
        }
    };
    Awaiter operator co_await() const { return Awaiter(state_); }

private:
    static std::string messageOf(const std::exception_ptr& error) {
        if (!error) return {};
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
            return "unknown error";
        }
    }

    template <class F> void finish(DeferredState outcome, F&& set) {
        std::vector<std::function<void(const Deferred&)>> callbacks;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->done) return; // first completion wins
            set(*state_);
            state_->state = outcome;
            state_->message = messageOf(state_->error);
            state_->done = true;
            callbacks.swap(state_->callbacks);
        }
        for (auto& fn : callbacks)
            fn(*this);
        wake();
    }

    void wake() {
        std::coroutine_handle<> resumeNow;
        TaskStopFlag stop;
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->waiter) return;
            if (auto q = state_->queue.lock()) {
                q->post([s = state_] {
                    std::coroutine_handle<> h;
                    TaskStopFlag stop;
                    {
                        std::lock_guard lock(s->mutex);
                        h = std::exchange(s->waiter, {});
                        stop = s->stop;
                    }
                    resumeWaiter(h, stop);
                });
                return;
            }
            // The awaiting world is gone: nobody may resume its coroutines.
            if (state_->viaQueue) {
                state_->waiter = {};
                return;
            }
            // Awaited outside any world: resume where it completes.
            resumeNow = std::exchange(state_->waiter, {});
            stop = state_->stop;
        }
        resumeWaiter(resumeNow, stop);
    }
    std::shared_ptr<State> state_;
};

} // namespace vl
