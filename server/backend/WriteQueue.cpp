#include "server/backend/WriteQueue.h"

#include <vector>

namespace vl {

WriteQueue::WriteQueue(BackendStore& store, std::size_t maxGroup)
    : store_(store), maxGroup_(maxGroup), thread_([this] { loop(); }) {}

WriteQueue::~WriteQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void WriteQueue::run(StoreJob job) {
    std::future<void> done;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) throw StoreError("the store is shutting down");
        pending_.push_back(Pending{std::move(job), {}});
        done = pending_.back().done.get_future();
    }
    wake_.notify_one();
    done.get();
}

void WriteQueue::loop() {
    std::vector<Pending> group;
    std::vector<StoreJob> jobs;
    while (true) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
            if (pending_.empty()) return; // stopping with nothing left
            while (!pending_.empty() && group.size() < maxGroup_) {
                group.push_back(std::move(pending_.front()));
                pending_.pop_front();
            }
        }
        jobs.clear();
        for (auto& p : group) jobs.push_back(std::move(p.job));
        auto results = store_.writeGroup(jobs);
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (results[i]) group[i].done.set_exception(results[i]);
            else group[i].done.set_value();
        }
        group.clear();
    }
}

} // namespace vl
