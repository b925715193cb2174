#pragma once
// Per-peer rate limiting: token buckets for message and byte rates, and a strike count over a
// sliding window that decides when a peer has misbehaved long enough to be disconnected.
#include <algorithm>
#include <deque>

namespace vl::rooms {

class TokenBucket {
public:
    TokenBucket() = default;
    TokenBucket(double rate, double burst, double now)
        : rate_(rate), burst_(burst), tokens_(burst), last_(now) {}
    bool take(double now, double amount = 1.0) {
        tokens_ = std::min(burst_, tokens_ + (now - last_) * rate_);
        last_ = now;
        if (tokens_ < amount) return false;
        tokens_ -= amount;
        return true;
    }

private:
    double rate_ = 0, burst_ = 0, tokens_ = 0, last_ = 0;
};

class StrikeCounter {
public:
    // Returns the strikes within the window, this one included.
    int strike(double now, double window) {
        times_.push_back(now);
        while (!times_.empty() && times_.front() < now - window)
            times_.pop_front();
        return static_cast<int>(times_.size());
    }

private:
    std::deque<double> times_;
};

} // namespace vl::rooms
