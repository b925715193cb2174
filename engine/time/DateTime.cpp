/*
 * Converts between ticks, Unix seconds and calendar fields, with whole days since 1970 as the
 * meeting point. The two helpers are inverses that count years from March, which puts the leap day
 * last. No time zone is applied, and fields are not range-checked.
 */
#include "engine/time/DateTime.h"

#include <cmath>
#include <cstdio>

namespace vl {
namespace {
// Days from 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February belong to the previous March-based year. For 1970-01-01, y becomes
    // 1969, era 4, yoe 369, doy 306 and doe 135080, so the result is 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    // Division truncates toward zero, so negative days are shifted first to round the era down and
    // keep doe within 0 to 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Taking out the leap days seen so far keeps the last day of a leap year from counting as the
    // next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
} // namespace

DateTime DateTime::fromUnixSeconds(double seconds) {
    return {unixEpochTicks + static_cast<std::int64_t>(std::llround(seconds * ticksPerSecond))};
}

DateTime DateTime::fromCivil(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // Days, hours, minutes and seconds add up linearly, so hour 25 lands at 01:00 on the next day.
    const std::int64_t secs = days * 86'400 + hour * 3600 + minute * 60 + second;
    return {unixEpochTicks + secs * ticksPerSecond};
}

double DateTime::toUnixSeconds() const {
    return static_cast<double>(ticks - unixEpochTicks) / ticksPerSecond;
}

void DateTime::toCivil(int& year, int& month, int& day, int& hour, int& minute, int& second) const {
    std::int64_t secs = (ticks - unixEpochTicks) / ticksPerSecond;
    // Rounds down before 1970: one tick before the epoch gives secs -1, then day -1 and rem 86399,
    // which is 1969-12-31 23:59:59.
    if ((ticks - unixEpochTicks) % ticksPerSecond < 0) --secs;
    std::int64_t days = secs / 86'400;
    std::int64_t rem = secs % 86'400;
    if (rem < 0) {
        rem += 86'400;
        --days;
    }
    civilFromDays(days, year, month, day);
    hour = static_cast<int>(rem / 3600);
    minute = static_cast<int>(rem % 3600 / 60);
    second = static_cast<int>(rem % 60);
}

std::string DateTime::toString() const {
    int y, mo, d, h, mi, s;
    toCivil(y, mo, d, h, mi, s);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
    return buf;
}

} // namespace vl
