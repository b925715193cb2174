#pragma once
// Group commit: writers from many threads hand their job to one committing thread, which runs
// every job waiting at that moment in one transaction and syncs the disk once for all of them.
// A writer returns only after its job is durable, so acknowledging a write means it is on disk.
#include "server/backend/Store.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace vl {

class WriteQueue {
public:
    explicit WriteQueue(BackendStore& store, std::size_t maxGroup = 256);
    ~WriteQueue(); // finishes the jobs already queued
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Runs the job in the next group and waits until that group is committed; rethrows what the
    // job threw (its changes are then undone) or the commit's error.
    void run(StoreJob job);

private:
    struct Pending {
        StoreJob job;
        std::promise<void> done;
    };
    void loop();

    BackendStore& store_;
    std::size_t maxGroup_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Pending> pending_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace vl
