#pragma once
// Runs the client's requests. The default runs them one after another on one worker thread in
// the order they were submitted, so writes issued without awaiting reach the service in issue
// order. Completions are called on the executor's thread.
#include "engine/cloud/CloudTransport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vl {

class CloudExecutor {
public:
    using Done = std::function<void(CloudReply)>;
    virtual ~CloudExecutor() = default;
    virtual void submit(CloudRequest request, Done done) = 0;
};

class SerialExecutor : public CloudExecutor {
public:
    explicit SerialExecutor(std::unique_ptr<CloudTransport> transport,
                            std::chrono::milliseconds drainLimit = std::chrono::seconds(3));
    // Sends what is still queued, so a quitting game keeps its last writes, for at most the
    // drain limit (a dead server must not hold the quit up); the rest fail unsent.
    ~SerialExecutor() override;
    void submit(CloudRequest request, Done done) override;

private:
    void loop();
    std::unique_ptr<CloudTransport> transport_;
    std::chrono::milliseconds drainLimit_;
    std::chrono::steady_clock::time_point drainUntil_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<CloudRequest, Done>> queue_;
    bool stopping_ = false;
    std::atomic<std::size_t> queued_{0};
    std::thread thread_;
};

} // namespace vl
