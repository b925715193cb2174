#pragma once
// An executor for tests: it records every request when it is submitted and can hold requests
// back (to show that the next one is not issued before the held one completes), drop requests
// without ever completing them (to show that a caller did not wait), and fail requests on
// chosen paths. Requests still run one after another in submit order.
#include "engine/cloud/CloudExecutor.h"

#include <optional>
#include <string>
#include <vector>

namespace vl {

class TestExecutor : public CloudExecutor {
public:
    // Which requests a control applies to: an operation ("db/set"; empty for any) and a path
    // (the request's path or one below it; empty for any).
    struct Match {
        std::string op;
        std::string path;
    };

    explicit TestExecutor(std::unique_ptr<CloudTransport> transport);
    ~TestExecutor() override;
    void submit(CloudRequest request, Done done) override;

    // The first matching request waits, and every later one behind it, until release().
    void hold(Match match);
    void release();
    // Matching requests are dropped: never sent, never completed.
    void neverComplete(Match match);
    // Matching requests are not sent and fail with this message.
    void fail(Match match, std::string message);
    void clearControls();

    std::vector<CloudRequest> submitted() const; // in submit order
    std::size_t completedCount() const;
    std::size_t droppedCount() const;
    bool holding() const; // a request is waiting for release()

private:
    static bool matches(const Match& m, const CloudRequest& r);
    void loop();

    std::unique_ptr<CloudTransport> transport_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<CloudRequest, Done>> queue_;
    std::vector<CloudRequest> submitted_;
    std::vector<Match> holds_, drops_;
    std::vector<std::pair<Match, std::string>> failures_;
    bool released_ = false, holding_ = false, stopping_ = false;
    std::size_t completed_ = 0, dropped_ = 0;
    std::vector<Done> parked_; // completions of dropped requests, kept so they are never called
    std::thread thread_;
};

} // namespace vl
