#pragma once
// Which spawned tasks run on this thread. A task's stop flag is current while the task runs
// (from its spawn, or from a resumption posted by a result it awaited); an awaited result keeps
// the flag it was suspended under and does not resume a task whose flag is set.
#include <atomic>
#include <memory>

namespace vl {

using TaskStopFlag = std::shared_ptr<std::atomic<bool>>;

class TaskContext {
public:
    // The flag of the innermost task running on this thread; null outside spawned tasks.
    static TaskStopFlag current();
    // Whether the task with this flag is on this thread's stack (running, or running a task
    // it spawned): its frame may not be freed until it suspends.
    static bool running(const TaskStopFlag& flag);
    static bool stopped(const TaskStopFlag& flag) { return flag && flag->load(std::memory_order_acquire); }

    class Scope {
    public:
        explicit Scope(TaskStopFlag flag);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        friend class TaskContext;
        TaskStopFlag flag_;
        const Scope* previous_;
    };
};

} // namespace vl
