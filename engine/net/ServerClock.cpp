/*
 * Adds one offset to the caller's local time: seed() sets it provisionally, and addSample()
 * replaces it from a ring of recent samples.
 */
#include "engine/net/ServerClock.h"

#include <algorithm>

namespace vl::net {

void ServerClock::reset() {
    *this = ServerClock{};
}

void ServerClock::seed(double serverTime, double localNow) {
    if (samples_ > 0) return;
    offset_ = serverTime - localNow;
    seeded_ = true;
}

void ServerClock::addSample(double sentLocal, double serverTime, double receivedLocal) {
    double rtt = std::max(0.0, receivedLocal - sentLocal);
    // Takes the reply as half the trip: sent 10, server 50, received 10.2 gives 50.1 - 10.2 =
    // 39.9.
    window_[samples_ % kWindow] = Sample{rtt, serverTime + rtt / 2 - receivedLocal};
    ++samples_;
    // Slots not yet filled hold rtt 0 and would win the minimum.
    std::size_t n = std::min(samples_, kWindow);
    auto best = std::min_element(window_.begin(), window_.begin() + n,
                                 [](const Sample& a, const Sample& b) { return a.rtt < b.rtt; });
    offset_ = best->offset;
    rtt_ = samples_ == 1 ? rtt : rtt_ * 0.8 + rtt * 0.2;
    seeded_ = true;
}

double ServerClock::now(double localNow) {
    if (!seeded_) return 0;
    double t = std::max(localNow + offset_, lastReported_);
    lastReported_ = t;
    return t;
}

} // namespace vl::net
