/*
 * Collects functions under a mutex and runs them in posting order on whichever thread calls drain.
 * A separate thread-local pointer names the current queue, which scopes set and restore.
 */
#include "engine/time/MainThreadQueue.h"

namespace vl {
namespace {
thread_local std::shared_ptr<MainThreadQueue> tCurrent;
}

void MainThreadQueue::post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(fn));
}

std::size_t MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping lets the functions run unlocked, so they can call post() without deadlocking on
        // mutex_.
        batch.swap(pending_);
    }
    for (auto& fn : batch)
        fn();
    return batch.size();
}

std::size_t MainThreadQueue::size() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

std::shared_ptr<MainThreadQueue> MainThreadQueue::current() {
    return tCurrent;
}

// Keeps the outer queue so that nested scopes unwind to it.
MainThreadQueue::Scope::Scope(std::shared_ptr<MainThreadQueue> queue) : previous_(std::move(tCurrent)) {
    tCurrent = std::move(queue);
}

MainThreadQueue::Scope::~Scope() {
    tCurrent = std::move(previous_);
}

} // namespace vl
