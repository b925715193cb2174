/*
 * Queues requests under a mutex and exchanges them one by one on a worker thread. The destructor
 * sets a deadline, wakes the worker and joins it; the worker leaves once the queue is empty, so
 * each queued request still gets its completion call.
 */
#include "engine/cloud/CloudExecutor.h"

#include <chrono>

namespace vl {

SerialExecutor::SerialExecutor(std::unique_ptr<CloudTransport> transport,
                               std::chrono::milliseconds drainLimit)
    : transport_(std::move(transport)), drainLimit_(drainLimit), thread_([this] { loop(); }) {}

SerialExecutor::~SerialExecutor() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        drainUntil_ = std::chrono::steady_clock::now() + drainLimit_;
    }
    wake_.notify_all();
    thread_.join();
}

void SerialExecutor::submit(CloudRequest request, Done done) {
    {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(std::move(request), std::move(done));
        // Mirrors the queue size so that the worker's spin can check for work without the lock.
        queued_.store(queue_.size(), std::memory_order_release);
    }
    wake_.notify_one();
}

void SerialExecutor::loop() {
    while (true) {
        std::pair<CloudRequest, Done> item;
        bool late = false;
        // A caller that awaits one request and issues the next right away finds this thread
        // still awake: a short spin saves the much longer wake-up from sleep.
        auto spinUntil = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
        while (queued_.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < spinUntil)
            std::this_thread::yield();
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // The wait ends with an empty queue only when stopping.
            if (queue_.empty()) return;
            item = std::move(queue_.front());
            queue_.pop_front();
            queued_.store(queue_.size(), std::memory_order_release);
            // Lateness is judged per request before it is sent; an exchange already running is not
            // interrupted.
            late = stopping_ && std::chrono::steady_clock::now() > drainUntil_;
        }
        CloudReply reply =
            late ? cloudError(503, "unavailable", "The game closed before this request was sent.")
                 : transport_->exchange(item.first);
        // Called without the lock, so a completion may submit another request.
        if (item.second) item.second(std::move(reply));
    }
}

} // namespace vl
