/*
 * Holds one record per timer, made on first use from the Daily Rewards settings, with its length
 * and its stored start time. Remaining time and expiry are worked out from the clock at each call,
 * so nothing has to tick. Changes write the start through TimeMethods first and then reload the
 * record, which keeps memory and store in step. A timer missing from the settings gets no record,
 * and its queries return null, zero or false.
 */
#include "game/root/TimerButtonManager.h"

#include "engine/core/World.h"
#include "game/root/DailyRewardsDataRuntime.h"

#include <cstdio>

namespace {
std::string announcedKey(TimerButtonIDs id) {
    return TimerButtonName(id) + "_expiryShownFor";
}
} // namespace

TimerButtonManager* TimerButtonManager::Instance() {
    return instance();
}

TimerProperties* TimerButtonManager::GetTimer(TimerButtonIDs id) {
    for (auto& t : timers)
        if (t.buttonID == id) return &t;
    return nullptr;
}

// Loads a record on demand. A failed load leaves none behind, so the next call tries, and warns,
// again.
TimerProperties* TimerButtonManager::Ensure(TimerButtonIDs id) {
    if (TimerProperties* t = GetTimer(id)) return t;
    return Initialize(id) ? GetTimer(id) : nullptr;
}

bool TimerButtonManager::Initialize(TimerButtonIDs id, const CompletionCallback& callback) {
    // TimeMethods works on the current world, so this component's world is made current for the
    // calls below.
    vl::World::Scope scope(world());
    auto settings = DailyRewardsDataRuntime::Instance();
    if (!settings) {
        world().log().warning("Daily Rewards is not setup. Go to Tools->Vantrel->Daily Rewards to setup");
        return false;
    }
    const std::string name = TimerButtonName(id);
    const TimerButtonProperties* entry = nullptr;
    // The search runs to the end, so the last entry wins when a name occurs twice.
    for (const auto& e : settings->allTimerButtons)
        if (e.buttonID == name) entry = &e;
    if (!entry) {
        world().log().warning(name +
                              " not found. Go to Window->Vantrel->Daily Rewards and setup a button with " +
                              name + " ID");
        return false;
    }
    TimerProperties* record = GetTimer(id);
    if (!record) {
        // Growing the vector can move the records, so a TimerProperties pointer must not be kept
        // across the first load of another timer.
        timers.push_back({id, {}, TimeSpan{0}});
        record = &timers.back();
    }
    // Summed in 64 bits: 1 h 30 min is 5400 s, or 54,000,000,000 ticks.
    const std::int64_t seconds =
        std::int64_t{entry->hours} * 3600 + std::int64_t{entry->minutes} * 60 + std::int64_t{entry->seconds};
    record->timeToPass = TimeSpan{seconds * vl::DateTime::ticksPerSecond};
    // On first use the start is set one full length back, so the timer is already expired. A
    // stored start is left alone.
    if (entry->availableAtStart && !TimeMethods::SaveExists(name))
        TimeMethods::SaveTime(name, record->timeToPass);
    record->savedTime = TimeMethods::LoadTime(name);
    // The record is complete by now, so GetRemainingTime finds it and does not come back into
    // Initialize.
    if (callback) callback(GetRemainingTime(id), entry->interactable, entry->completeText);
    return true;
}

TimeSpan TimerButtonManager::GetRemainingTimeSpan(TimerButtonIDs id) {
    vl::World::Scope scope(world());
    TimerProperties* t = Ensure(id);
    // The expiry test comes first, so the subtraction below cannot go negative.
    if (!t || TimeExpired(id)) return TimeSpan{0};
    return t->timeToPass - TimeMethods::SubtractTime(t->savedTime);
}

// Hours are not split into days: 93784 s reads "26:03:04". Parts of a second are cut off, so
// "00:00:00" can show just before expiry.
std::string TimerButtonManager::GetRemainingTime(TimerButtonIDs id) {
    const std::int64_t total = GetRemainingTimeSpan(id).count() / vl::DateTime::ticksPerSecond;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                  static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
    return text;
}

int TimerButtonManager::GetRemainingSeconds(TimerButtonIDs id) {
    return static_cast<int>(GetRemainingTimeSpan(id).count() / vl::DateTime::ticksPerSecond);
}

// Compares whole seconds. False means still running or not set up, so it does not prove that the
// timer exists.
bool TimerButtonManager::TimeExpired(TimerButtonIDs id) {
    vl::World::Scope scope(world());
    TimerProperties* t = Ensure(id);
    if (!t) return false;
    const std::int64_t length = t->timeToPass.count() / vl::DateTime::ticksPerSecond;
    if (length <= 0) return true; // a timer without length has nothing to count down
    const std::int64_t elapsed =
        TimeMethods::SubtractTime(t->savedTime).count() / vl::DateTime::ticksPerSecond;
    return elapsed >= length;
}

void TimerButtonManager::ButtonClicked(TimerButtonIDs id, const std::function<void(bool)>& callback) {
    vl::World::Scope scope(world());
    const bool expired = TimeExpired(id);
    // Only a click on an expired timer restarts it; an early click changes nothing but is still
    // reported, with false.
    if (expired) {
        TimeMethods::SaveTime(TimerButtonName(id));
        if (TimerProperties* t = GetTimer(id)) t->savedTime = TimeMethods::LoadTime(TimerButtonName(id));
    }
    if (ClickListener) ClickListener(id, expired);
    if (callback) callback(expired);
}

void TimerButtonManager::ResetTimer(TimerButtonIDs id) {
    vl::World::Scope scope(world());
    // Saved before Initialize, which reads it back. As a start now exists, a timer available at
    // start also runs its full length.
    TimeMethods::SaveTime(TimerButtonName(id));
    Initialize(id);
}

void TimerButtonManager::ModifyTime(TimerButtonIDs id, TimeSpan span, bool add) {
    vl::World::Scope scope(world());
    TimerProperties* t = Ensure(id);
    if (!t) return;
    // With 20 of 60 minutes elapsed, adding 10 makes 30 elapsed and leaves 30; removing 10 leaves
    // 50.
    const TimeSpan elapsed = TimeMethods::SubtractTime(t->savedTime) + (add ? span : -span);
    TimeMethods::Store(TimerButtonName(id), {TimeMethods::Now().ticks - elapsed.count()});
    Initialize(id);
}

vl::DateTime TimerButtonManager::GetSavedTime(TimerButtonIDs id) {
    TimerProperties* t = Ensure(id);
    return t ? t->savedTime : vl::DateTime{};
}

TimeSpan TimerButtonManager::GetTimeToPass(TimerButtonIDs id) {
    TimerProperties* t = Ensure(id);
    return t ? t->timeToPass : TimeSpan{0};
}

// The mark holds the start time it was made for, so a restarted timer, having a new start, counts
// as not yet announced.
bool TimerButtonManager::ExpiryAnnounced(TimerButtonIDs id) {
    TimerProperties* t = Ensure(id);
    return t && world().settings().getString(announcedKey(id)) == std::to_string(t->savedTime.ticks);
}

void TimerButtonManager::MarkExpiryAnnounced(TimerButtonIDs id) {
    if (TimerProperties* t = Ensure(id))
        world().settings().setString(announcedKey(id), std::to_string(t->savedTime.ticks));
}
