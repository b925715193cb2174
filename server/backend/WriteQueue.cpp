/*
 * Each caller queues its job, then loops: it sleeps while another caller commits, or else takes up
 * to maxGroup_ jobs and commits them itself, until its own job is finished.
 */
#include "server/backend/WriteQueue.h"

#include <vector>

namespace vl {

void WriteQueue::run(StoreJob job) {
    auto mine = std::make_shared<Pending>();
    mine->job = std::move(job);
    std::unique_lock lock(mutex_);
    pending_.push_back(mine);
    while (!mine->finished) {
        if (committing_) {
            finished_.wait(lock);
            continue;
        }
        committing_ = true;
        std::vector<std::shared_ptr<Pending>> group;
        while (!pending_.empty() && group.size() < maxGroup_) {
            group.push_back(std::move(pending_.front()));
            pending_.pop_front();
        }
        // New writers can queue while the store works; committing_ stays true, so none of them
        // starts a second writeGroup alongside this one.
        lock.unlock();
        std::vector<StoreJob> jobs;
        jobs.reserve(group.size());
        for (auto& p : group)
            jobs.push_back(std::move(p->job));
        std::vector<std::exception_ptr> results;
        try {
            results = store_.writeGroup(jobs);
        } catch (...) {
            // The store answers per job; should it fail as a whole, every job fails with it, and
            // the next writer can still commit.
            results.assign(group.size(), std::current_exception());
        }
        lock.lock();
        for (std::size_t i = 0; i < group.size(); ++i) {
            group[i]->error = results[i];
            group[i]->finished = true;
        }
        committing_ = false;
        // Wakes all sleepers: some find their job finished, and one of the rest must take the next
        // group.
        finished_.notify_all();
    }
    if (mine->error) std::rethrow_exception(mine->error);
}

} // namespace vl
