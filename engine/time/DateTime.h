/*
 * A plain value holding one tick count, so ordering and differences are integer operations and
 * calendar fields are worked out on request. It records no time zone, so compare only values taken
 * on the same basis.
 */
#pragma once
// Date-time as 100-nanosecond ticks since 0001-01-01 00:00 (the form the game persists).
#include <cstdint>
#include <string>

namespace vl {

struct DateTime {
    static constexpr std::int64_t ticksPerSecond = 10'000'000;
    static constexpr std::int64_t ticksPerDay = ticksPerSecond * 86'400;
    // Ticks from 0001-01-01 to 1970-01-01.
    static constexpr std::int64_t unixEpochTicks = 621'355'968'000'000'000;

    std::int64_t ticks = 0;

    static DateTime fromUnixSeconds(double seconds);
    static DateTime fromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    double toUnixSeconds() const;
    void toCivil(int& year, int& month, int& day, int& hour, int& minute, int& second) const;
    // Drops any fraction of a tick, whereas fromUnixSeconds rounds to the nearest one.
    DateTime addSeconds(double s) const { return {ticks + static_cast<std::int64_t>(s * ticksPerSecond)}; }
    // Subtracts as integers before converting, so short spans keep tick precision; negative if
    // `earlier` is in fact later.
    double secondsSince(DateTime earlier) const {
        return static_cast<double>(ticks - earlier.ticks) / ticksPerSecond;
    }
    // "YYYY-MM-DD HH:MM:SS"
    std::string toString() const;

    auto operator<=>(const DateTime&) const = default;
};

} // namespace vl
