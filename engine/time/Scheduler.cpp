/*
 * Runs named callbacks once their game time comes. schedule() files an entry by id and by owner,
 * and pushes a slot onto a heap ordered by due time, then sequence number. runDue() pops due slots
 * and looks up their entries. Cancelling removes just the entry; its slot stays in the heap until
 * popped, and is then skipped.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>

namespace vl {

void Scheduler::schedule(OwnerId owner, std::string name, double due, double repeat,
                         std::function<void()> fn) {
    const std::uint64_t id = nextId_++;
    entries_.emplace(id, Entry{owner, std::move(name), repeat, std::move(fn)});
    byOwner_[owner].insert(id);
    queue_.push({due, nextSeq_++, id});
}

void Scheduler::forget(std::uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    auto owned = byOwner_.find(it->second.owner);
    if (owned != byOwner_.end()) {
        owned->second.erase(id);
        if (owned->second.empty()) byOwner_.erase(owned);
    }
    entries_.erase(it);
}

void Scheduler::cancel(OwnerId owner, std::string_view name) {
    auto owned = byOwner_.find(owner);
    if (owned == byOwner_.end()) return;
    std::vector<std::uint64_t> doomed;
    for (auto id : owned->second)
        if (entries_.at(id).name == name) doomed.push_back(id);
    // Ids are gathered first because forget() erases from the very set searched above, and drops
    // that set once it is empty.
    for (auto id : doomed)
        forget(id);
}

void Scheduler::cancelAll(OwnerId owner) {
    auto owned = byOwner_.find(owner);
    if (owned == byOwner_.end()) return;
    for (auto id : owned->second)
        entries_.erase(id);
    byOwner_.erase(owned);
}

bool Scheduler::isPending(OwnerId owner, std::string_view name) const {
    auto owned = byOwner_.find(owner);
    if (owned == byOwner_.end()) return false;
    for (auto id : owned->second)
        if (entries_.at(id).name == name) return true;
    return false;
}

bool Scheduler::isPending(OwnerId owner) const {
    return byOwner_.count(owner) != 0;
}

void Scheduler::runDue(double now) {
    // Slots pushed by callbacks are numbered from here up, so one that reschedules itself as
    // already due cannot keep this loop going for ever.
    const std::uint64_t seqLimit = nextSeq_;
    while (!queue_.empty()) {
        const Slot slot = queue_.top();
        if (slot.due > now + dueTolerance || slot.seq >= seqLimit) break;
        queue_.pop();
        auto it = entries_.find(slot.id);
        if (it == entries_.end()) continue; // cancelled
        // Copy the callable: the call may cancel or reschedule its own entry.
        std::function<void()> fn = it->second.fn;
        if (it->second.repeat > 0) {
            // Counted from the due time, not from now, so lateness does not add up: due 2.0,
            // repeat 1.0, run at 2.03 gives 3.0.
            queue_.push({slot.due + it->second.repeat, nextSeq_++, slot.id});
        } else {
            forget(slot.id);
        }
        if (fn) fn();
    }
}

} // namespace vl
