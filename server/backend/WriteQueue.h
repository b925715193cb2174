#pragma once
// Group commit: concurrent writers queue their jobs; whichever writer finds no commit running
// takes every job waiting at that moment and commits them in one transaction, syncing the disk
// once for all of them. Each writer returns only after its own job is durable, so acknowledging
// a write means it is on disk. A committing writer commits one group and hands over, so no
// writer is kept busy with the jobs of others. With one writer at a time there is no thread hop.
#include "server/backend/Store.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace vl {

class WriteQueue {
public:
    explicit WriteQueue(BackendStore& store, std::size_t maxGroup = 256)
        : store_(store), maxGroup_(maxGroup) {}
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Runs the job in the next group and waits until that group is committed; rethrows what the
    // job threw (its changes are then undone) or the commit's error.
    void run(StoreJob job);

private:
    struct Pending {
        StoreJob job;
        bool finished = false;
        std::exception_ptr error;
    };

    BackendStore& store_;
    std::size_t maxGroup_;
    std::mutex mutex_;
    std::condition_variable finished_;
    std::deque<std::shared_ptr<Pending>> pending_;
    bool committing_ = false;
};

} // namespace vl
