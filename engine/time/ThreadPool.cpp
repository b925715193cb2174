/*
 * Runs posted jobs on a fixed set of threads. post() queues a job and wakes one worker; work()
 * takes jobs from the front, oldest first, until the destructor sets stopping_. The mutex guards
 * both the queue and that flag.
 */
#include "engine/time/ThreadPool.h"

#include <chrono>

namespace vl {

ThreadPool::ThreadPool(unsigned threads) {
    if (threads == 0) threads = 1;
    for (unsigned i = 0; i < threads; ++i)
        workers_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a worker about to wait cannot miss it; jobs already running are
        // waited for by join().
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_)
        t.join();
}

void ThreadPool::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void ThreadPool::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            // Jobs still queued at shutdown are dropped: their owners are going away too.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Called with the lock released, so other workers can take jobs and this one may post
        // more.
        job();
    }
}

bool ThreadPool::probe(double timeoutSeconds) {
    struct Flag {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
    };
    // Shared with the job, which may still run after a timed-out probe has returned.
    auto flag = std::make_shared<Flag>();
    post([flag] {
        std::lock_guard lock(flag->m);
        flag->done = true;
        flag->cv.notify_all();
    });
    std::unique_lock lock(flag->m);
    return flag->cv.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return flag->done; });
}

} // namespace vl
