#pragma once
// Where real time comes from. The world reads the wall clock only through one of these,
// so tests replace it with a manual source and script every second.
#include <chrono>
#include <cstdint>

namespace vl {

class TimeSource {
public:
    virtual ~TimeSource() = default;
    // Seconds since an arbitrary start, monotonic.
    virtual double realSeconds() const = 0;
    // Current UTC date-time as 100-nanosecond ticks since 0001-01-01.
    virtual std::int64_t utcTicks() const = 0;
    // Offset of local time from UTC, in ticks.
    virtual std::int64_t localOffsetTicks() const = 0;
};

class SystemTimeSource final : public TimeSource {
public:
    double realSeconds() const override;
    std::int64_t utcTicks() const override;
    std::int64_t localOffsetTicks() const override;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// A clock that moves only when told to.
class ManualTimeSource final : public TimeSource {
public:
    double realSeconds() const override { return seconds_; }
    std::int64_t utcTicks() const override { return utcTicks_ + static_cast<std::int64_t>(seconds_ * 1e7); }
    std::int64_t localOffsetTicks() const override { return offset_; }

    void advance(double seconds) { seconds_ += seconds; }
    void setUtcTicks(std::int64_t ticks) { utcTicks_ = ticks - static_cast<std::int64_t>(seconds_ * 1e7); }
    void setLocalOffsetTicks(std::int64_t ticks) { offset_ = ticks; }

private:
    double seconds_ = 0;
    std::int64_t utcTicks_ = 638'000'000'000'000'000; // 2022-09 or so: any fixed day will do
    std::int64_t offset_ = 0;
};

} // namespace vl
