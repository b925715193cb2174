#pragma once
// Delayed calls by name, owned by an id (a component). Due times are on the scaled game clock.
#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vl {

class Scheduler {
public:
    // Game time sums 32-bit frame deltas; a call due within this much of now counts as due,
    // so that five 0.02 s frames reach a 0.1 s delay.
    static constexpr double dueTolerance = 1e-5;

    using OwnerId = std::uint64_t;

    // Schedules `fn` at game time `due`; `repeat` > 0 calls it again every `repeat` seconds.
    void schedule(OwnerId owner, std::string name, double due, double repeat, std::function<void()> fn);
    void cancel(OwnerId owner, std::string_view name);
    void cancelAll(OwnerId owner);
    bool isPending(OwnerId owner, std::string_view name) const;
    bool isPending(OwnerId owner) const;
    std::size_t pendingCount() const { return entries_.size(); }

    // Fires every call due at or before `now`, in due order (ties in scheduling order).
    // Calls scheduled while firing wait for the next run, even when already due.
    void runDue(double now);

private:
    struct Entry {
        OwnerId owner;
        std::string name;
        double repeat;
        std::function<void()> fn;
    };
    struct Slot {
        double due;
        std::uint64_t seq;
        std::uint64_t id;
        bool operator>(const Slot& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    void forget(std::uint64_t id);

    std::priority_queue<Slot, std::vector<Slot>, std::greater<>> queue_;
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::unordered_map<OwnerId, std::unordered_set<std::uint64_t>> byOwner_;
    std::uint64_t nextId_ = 1;
    std::uint64_t nextSeq_ = 1;
};

} // namespace vl
