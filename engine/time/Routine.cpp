/*
 * Steps coroutines by looking at the wait stored in the innermost routine of each chain.
 * Awaitables record that wait on suspension, using the thread's current clock for deadlines, and
 * each phase resumes the routines whose wait it satisfies. Stopping only marks an entry; sweep()
 * frees its frame once no routine is executing. The runner owns the root frames from start() on.
 */
#include "engine/time/Routine.h"

#include "engine/time/Clock.h"

#include <algorithm>

namespace vl {
namespace {
thread_local const Clock* tCurrentClock = nullptr;

struct ClockScope {
    const Clock* previous;
    explicit ClockScope(const Clock* c) : previous(tCurrentClock) { tCurrentClock = c; }
    ~ClockScope() { tCurrentClock = previous; }
};
} // namespace

const Clock* detail::currentRoutineClock() {
    return tCurrentClock;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    const Clock* c = detail::currentRoutineClock();
    // At game time 2.0, waiting 0.5 s stores deadline 2.5. Without a current clock the deadline
    // counts from 0.
    const double now = c ? c->timeAsDouble() : 0;
    h.promise().wait = RoutineWait{WaitKind::GameSeconds, now + seconds, {}};
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
    const Clock* c = detail::currentRoutineClock();
    const double now = c ? c->realSeconds() : 0;
    h.promise().wait = RoutineWait{WaitKind::RealSeconds, now + seconds, {}};
}

RoutineRunner::~RoutineRunner() {
    for (auto& r : running_)
        if (r.root) r.root.destroy();
}

// Follows child links to the routine that is actually suspended; a nested routine that finishes
// unlinks itself, making its parent the leaf again.
Routine::Handle RoutineRunner::leaf(Routine::Handle root) {
    auto h = root;
    while (h.promise().child)
        h = h.promise().child;
    return h;
}

std::uint64_t RoutineRunner::start(OwnerId owner, Routine routine) {
    if (!routine.valid()) return 0;
    // release() hands the frame to the runner. The entry joins running_ only after its first
    // resume, so a routine that ends at once is never listed.
    Running r{nextId_++, owner, routine.release()};
    ClockScope scope(&clock_);
    resume(r);
    if (!r.root) return 0;
    running_.push_back(r);
    return r.id;
}

void RoutineRunner::resume(Running& r) {
    ++depth_;
    auto h = leaf(r.root);
    // Clears the old wait so that it cannot outlast this resume; the next await writes a new one.
    h.promise().wait = {};
    h.resume();
    --depth_;
    auto& p = r.root.promise();
    if (r.root.done()) {
        // Copied out first because the promise, and p with it, dies with the frame.
        auto error = p.error;
        r.root.destroy();
        r.root = {};
        if (error && onError_) onError_(error);
        return;
    }
    // A nested routine that threw ends its parent too, with the error reported.
    auto l = leaf(r.root);
    if (l.done() && l.promise().error) {
        auto error = l.promise().error;
        r.root.destroy();
        r.root = {};
        if (onError_) onError_(error);
    }
}

void RoutineRunner::stop(std::uint64_t id) {
    for (auto& r : running_)
        if (r.id == id) r.stopped = true;
    sweep();
}

void RoutineRunner::stopAll(OwnerId owner) {
    for (auto& r : running_)
        if (r.owner == owner) r.stopped = true;
    sweep();
}

bool RoutineRunner::isRunning(std::uint64_t id) const {
    return std::any_of(running_.begin(), running_.end(),
                       [&](const Running& r) { return r.id == id && !r.stopped && r.root; });
}

bool RoutineRunner::ready(const RoutineWait& wait, bool physicsPhase, bool endPhase) const {
    if (physicsPhase) return wait.kind == WaitKind::PhysicsStep;
    if (endPhase) return wait.kind == WaitKind::EndOfFrame;
    switch (wait.kind) {
    // A routine suspended without recording a wait is treated like one waiting for the next frame.
    case WaitKind::None:
    case WaitKind::NextFrame:
        return true;
    case WaitKind::GameSeconds:
        return clock_.timeAsDouble() + 1e-5 >= wait.deadline; // same tolerance as delayed calls
    case WaitKind::RealSeconds:
        return clock_.realSeconds() >= wait.deadline;
    case WaitKind::Until:
        return !wait.predicate || wait.predicate();
    case WaitKind::While:
        return !wait.predicate || !wait.predicate();
    // End-of-frame and physics waits stay pending here, since only their own phases release them.
    default:
        return false;
    }
}

void RoutineRunner::phase(bool physicsPhase, bool endPhase) {
    ClockScope scope(&clock_);
    // Routines started during this phase wait for the next one: iterate by index over a bound.
    const std::size_t count = running_.size();
    for (std::size_t i = 0; i < count && i < running_.size(); ++i) {
        if (running_[i].stopped || !running_[i].root) continue;
        auto l = leaf(running_[i].root);
        if (!ready(l.promise().wait, physicsPhase, endPhase)) continue;
        // Resumes a copy because the routine may start others, and growing running_ would
        // invalidate a reference into it. Only root is written back, so a stop flag set on the
        // entry meanwhile survives.
        Running r = running_[i];
        resume(r);
        running_[i].root = r.root;
    }
    sweep();
}

void RoutineRunner::sweep() {
    // A routine may stop itself or its owner's routines while executing. The flag then stays set
    // until a later sweep, such as the one ending the phase.
    if (depth_ > 0) return; // never free a frame that is running
    auto it = std::remove_if(running_.begin(), running_.end(), [](Running& r) {
        if (r.stopped && r.root) {
            r.root.destroy();
            r.root = {};
        }
        return !r.root;
    });
    running_.erase(it, running_.end());
}

void RoutineRunner::afterPhysicsStep() {
    phase(true, false);
}
void RoutineRunner::afterFrame() {
    phase(false, false);
}
void RoutineRunner::endOfFrame() {
    phase(false, true);
}

} // namespace vl
