/*
 * Keeps a per-thread stack of running tasks as linked Scope objects, the newest giving the current
 * stop flag; scopes must end in reverse order of their creation.
 */
#include "engine/time/TaskContext.h"

namespace vl {
namespace {
thread_local const TaskContext::Scope* tTop = nullptr;
}

TaskStopFlag TaskContext::current() {
    return tTop ? tTop->flag_ : nullptr;
}

bool TaskContext::running(const TaskStopFlag& flag) {
    for (const Scope* s = tTop; s; s = s->previous_)
        if (s->flag_ == flag) return true;
    return false;
}

TaskContext::Scope::Scope(TaskStopFlag flag) : flag_(std::move(flag)), previous_(tTop) {
    tTop = this;
}

TaskContext::Scope::~Scope() {
    tTop = previous_;
}

} // namespace vl
