#pragma once
// The client's estimate of the server clock from ping round trips. It keeps the offset of the
// sample with the shortest round trip among the recent ones (the least queueing error), and
// never lets the reported time go backwards when a better sample moves the offset.
#include <array>
#include <cstddef>

namespace vl::net {

class ServerClock {
public:
    void reset();
    // A first guess from the server's welcome, before any round trip is known.
    void seed(double serverTime, double localNow);
    void addSample(double sentLocal, double serverTime, double receivedLocal);
    double now(double localNow);
    bool synced() const { return samples_ > 0; }
    // Smoothed round trip in seconds.
    double roundTrip() const { return rtt_; }

private:
    struct Sample {
        double rtt = 0;
        double offset = 0;
    };
    static constexpr std::size_t kWindow = 8;
    std::array<Sample, kWindow> window_{};
    std::size_t samples_ = 0;
    double offset_ = 0;
    double rtt_ = 0;
    double lastReported_ = 0;
    bool seeded_ = false;
};

} // namespace vl::net
