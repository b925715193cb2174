/*
 * Turns start times into text and back and keeps them in the current world's settings. Saving runs
 * through Store and Pack, loading through Unpack, both with the clock source's local offset.
 * Without a current world nothing is stored and Now gives a default date-time.
 */
#include "game/root/TimeMethods.h"

#include "engine/core/World.h"

#include <charconv>

namespace {
constexpr std::uint64_t TicksMask = (std::uint64_t{1} << 62) - 1;
constexpr std::uint64_t LocalFlag = std::uint64_t{1} << 63;

std::int64_t offsetTicks() {
    vl::World* w = vl::World::current();
    return w ? w->clock().source().localOffsetTicks() : 0;
}
} // namespace

vl::DateTime TimeMethods::Now() {
    vl::World* w = vl::World::current();
    return w ? w->clock().now() : vl::DateTime{};
}

std::string TimeMethods::Pack(vl::DateTime local, std::int64_t localOffsetTicks) {
    // The mask drops the two top bits before the flag is set, so a negative difference cannot
    // spill into them.
    const std::uint64_t utc = static_cast<std::uint64_t>(local.ticks - localOffsetTicks) & TicksMask;
    // The flag is the sign bit of the signed value, so the stored number is negative.
    return std::to_string(static_cast<std::int64_t>(utc | LocalFlag));
}

std::optional<vl::DateTime> TimeMethods::Unpack(const std::string& text, std::int64_t localOffsetTicks) {
    std::int64_t packed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), packed);
    // The whole text must be one number: "12x" is refused because parsing stops before its end.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    const auto bits = static_cast<std::uint64_t>(packed);
    const auto ticks = static_cast<std::int64_t>(bits & TicksMask);
    // Only a flagged value was kept in UTC and needs the offset; an unflagged one is returned with
    // its ticks unchanged.
    if (bits & LocalFlag) return vl::DateTime{ticks + localOffsetTicks};
    return vl::DateTime{ticks};
}

void TimeMethods::Store(const std::string& key, vl::DateTime local) {
    if (vl::World* w = vl::World::current()) w->settings().setString(key, Pack(local, offsetTicks()));
}

bool TimeMethods::SaveExists(const std::string& key) {
    vl::World* w = vl::World::current();
    return w && w->settings().has(key);
}

void TimeMethods::SaveTime(const std::string& key) {
    Store(key, Now());
}

void TimeMethods::SaveTime(const std::string& key, TimeSpan span) {
    // Moves the start into the past: a span as long as the timer makes it expired at once.
    Store(key, {Now().ticks - span.count()});
}

vl::DateTime TimeMethods::LoadTime(const std::string& key) {
    vl::World* w = vl::World::current();
    if (w && w->settings().has(key)) {
        if (auto t = Unpack(w->settings().getString(key), offsetTicks())) return *t;
        w->log().warning("The saved time of " + key + " cannot be read; the timer starts now.");
    }
    // Now is read once, so the stored and the returned start agree. Unreadable text is overwritten
    // here and warned about only once.
    const vl::DateTime now = Now();
    Store(key, now);
    return now;
}

void TimeMethods::ResetTime(const std::string& key) {
    if (vl::World* w = vl::World::current(); w && w->settings().has(key)) w->settings().remove(key);
}

TimeSpan TimeMethods::SubtractTime(vl::DateTime date) {
    return TimeSpan{Now().ticks - date.ticks};
}
