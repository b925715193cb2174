#pragma once
// Start times of the countdown timers in the local settings store of the current world, read
// and written against the world's clock (local time). A start time is kept as the decimal text
// of a packed 64-bit date-time: the low 62 bits are 100 ns ticks since 0001-01-01, and a local
// time is stored as its UTC ticks with the top bit set, turned back into local time with the
// current offset when read.
#include "engine/time/DateTime.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

class TimeMethods {
public:
    static bool SaveExists(const std::string& key);
    // Stores now.
    static void SaveTime(const std::string& key);
    // Stores now - span.
    static void SaveTime(const std::string& key, TimeSpan span);
    static void MakeButtonAvailable(const std::string& key, TimeSpan span) { SaveTime(key, span); }
    // The stored start; stores and returns now when nothing (or nothing readable) is stored.
    static vl::DateTime LoadTime(const std::string& key);
    static void ResetTime(const std::string& key);
    // now - date.
    static TimeSpan SubtractTime(vl::DateTime date);
    static vl::DateTime Now();

    // The packed text of a local date-time, and back (nothing for text that is not one).
    static std::string Pack(vl::DateTime local, std::int64_t localOffsetTicks);
    static std::optional<vl::DateTime> Unpack(const std::string& text, std::int64_t localOffsetTicks);
    static void Store(const std::string& key, vl::DateTime local);
};
