#pragma once
// Cancellation for background work: the owner keeps the source, the job polls the token.
#include <atomic>
#include <memory>

namespace vl {

class CancellationToken {
public:
    CancellationToken() = default;
    bool cancelled() const { return flag_ && flag_->load(std::memory_order_acquire); }
    // A token that is never cancelled.
    static CancellationToken none() { return {}; }

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
    std::shared_ptr<std::atomic<bool>> flag_;
};

class CancellationSource {
public:
    CancellationToken token() const { return CancellationToken(flag_); }
    void cancel() { flag_->store(true, std::memory_order_release); }
    bool cancelled() const { return flag_->load(std::memory_order_acquire); }

private:
    std::shared_ptr<std::atomic<bool>> flag_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace vl
