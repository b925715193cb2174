/*
 * Reads the system clocks: a steady one for elapsed seconds, the wall clock for dates.
 */
#include "engine/time/TimeSource.h"

#include "engine/time/DateTime.h"

#include <ctime>

namespace vl {

double SystemTimeSource::realSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::int64_t SystemTimeSource::utcTicks() const {
    using namespace std::chrono;
    const auto since = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    // Nanoseconds to 100 ns ticks: one second is 10,000,000 of them.
    return DateTime::unixEpochTicks + since / 100;
}

std::int64_t SystemTimeSource::localOffsetTicks() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC, daylight saving included.
    return static_cast<std::int64_t>(local.tm_gmtoff) * DateTime::ticksPerSecond;
}

} // namespace vl
