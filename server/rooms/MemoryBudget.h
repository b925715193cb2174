#pragma once
// The server-wide budget for what peers make the server keep: rooms' buffered creations and
// calls, and chat history. A keeper asks before it keeps and gives back when it lets go; once the
// budget is spent, new buffered calls are refused and chat lines are relayed without history.
#include <cstddef>

namespace vl::rooms {

class MemoryBudget {
public:
    explicit MemoryBudget(std::size_t limitBytes) : limit_(limitBytes) {}

    bool fits(std::size_t bytes) const { return used_ + bytes <= limit_; }
    // Takes the bytes when they fit; false (and nothing taken) otherwise.
    bool reserve(std::size_t bytes) {
        if (!fits(bytes)) return false;
        used_ += bytes;
        return true;
    }
    void release(std::size_t bytes) { used_ -= bytes < used_ ? bytes : used_; }

    std::size_t used() const { return used_; }
    std::size_t limit() const { return limit_; }

private:
    std::size_t limit_;
    std::size_t used_ = 0;
};

} // namespace vl::rooms
