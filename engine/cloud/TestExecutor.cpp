/*
 * Runs submitted requests one at a time on a worker thread, with controls that hold, drop or fail
 * chosen ones. submit records a request and queues it; loop looks at the front one, applies holds,
 * then drops, then failures, and otherwise passes it to the transport. mutex_ guards the queue,
 * rules and counters, and wake_ signals new work, a release or shutdown. The transport call and
 * the completion run without the lock.
 */
#include "engine/cloud/TestExecutor.h"

namespace vl {

// thread_ is the last member declared, so everything loop uses exists before the thread starts.
TestExecutor::TestExecutor(std::unique_ptr<CloudTransport> transport)
    : transport_(std::move(transport)), thread_([this] { loop(); }) {}

// Shutdown lets a held request go and joins only after loop has emptied the queue, so requests
// still waiting are processed first.
TestExecutor::~TestExecutor() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        released_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TestExecutor::submit(CloudRequest request, Done done) {
    {
        std::lock_guard lock(mutex_);
        submitted_.push_back(request);
        queue_.emplace_back(std::move(request), std::move(done));
    }
    wake_.notify_all();
}

void TestExecutor::hold(Match match) {
    std::lock_guard lock(mutex_);
    holds_.push_back(std::move(match));
    released_ = false;
}

void TestExecutor::release() {
    {
        std::lock_guard lock(mutex_);
        holds_.clear();
        released_ = true;
    }
    wake_.notify_all();
}

void TestExecutor::neverComplete(Match match) {
    std::lock_guard lock(mutex_);
    drops_.push_back(std::move(match));
}

void TestExecutor::fail(Match match, std::string message) {
    std::lock_guard lock(mutex_);
    failures_.emplace_back(std::move(match), std::move(message));
}

// Holds stay in place; release removes those.
void TestExecutor::clearControls() {
    std::lock_guard lock(mutex_);
    drops_.clear();
    failures_.clear();
}

std::vector<CloudRequest> TestExecutor::submitted() const {
    std::lock_guard lock(mutex_);
    return submitted_;
}

std::size_t TestExecutor::completedCount() const {
    std::lock_guard lock(mutex_);
    return completed_;
}

std::size_t TestExecutor::droppedCount() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

bool TestExecutor::holding() const {
    std::lock_guard lock(mutex_);
    return holding_;
}

bool TestExecutor::matches(const Match& m, const CloudRequest& r) {
    if (!m.op.empty() && m.op != r.op) return false;
    if (m.path.empty()) return true;
    auto it = r.body.find("path");
    if (it == r.body.end() || !it->is_string()) return false;
    const auto& p = it->get_ref<const std::string&>();
    // The character after the prefix must be a slash: "rooms/1" matches "rooms/1/name" but not
    // "rooms/12".
    return p == m.path || (p.size() > m.path.size() && p.starts_with(m.path) && p[m.path.size()] == '/');
}

void TestExecutor::loop() {
    while (true) {
        std::pair<CloudRequest, Done> item;
        std::optional<std::string> failure;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            const CloudRequest& next = queue_.front().first;
            bool held = false;
            for (const auto& h : holds_)
                held = held || matches(h, next);
            if (held) {
                holding_ = true;
                // The wait gives up the lock, so drops and failures added during a hold still
                // apply to the held request.
                wake_.wait(lock, [&] { return released_; });
                holding_ = false;
            }
            item = std::move(queue_.front());
            queue_.pop_front();
            bool drop = false;
            for (const auto& d : drops_)
                drop = drop || matches(d, item.first);
            if (drop) {
                ++dropped_;
                parked_.push_back(std::move(item.second));
                continue;
            }
            // The earliest added failure that matches wins.
            for (const auto& [m, msg] : failures_)
                if (!failure && matches(m, item.first)) failure = msg;
        }
        CloudReply reply = failure ? cloudError(503, "injected", *failure) : transport_->exchange(item.first);
        if (item.second) item.second(std::move(reply));
        std::lock_guard lock(mutex_);
        // Counted after the completion returns, so a count of 1 means that the first callback has
        // finished.
        ++completed_;
    }
}

} // namespace vl
