#pragma once
// The named countdown timers, kept across scene loads and, through their stored start times,
// across restarts. A timer runs out once the time since its start reaches its length; a length
// of zero or less counts as run out from the start.
#include "engine/core/PersistentSingleton.h"
#include "game/root/TimerProperties.h"

#include <functional>
#include <string>
#include <vector>

class TimerButtonManager : public vl::PersistentSingleton<TimerButtonManager> {
public:
    using CompletionCallback =
        std::function<void(const std::string& remaining, bool interactable, const std::string& completeText)>;
    std::function<void(TimerButtonIDs, bool expired)> ClickListener;
    std::vector<TimerProperties> timers;

    // The manager of the current world (created on first use).
    static TimerButtonManager* Instance();

    // Prepares one timer from its settings entry; false (logged) when it has none.
    bool Initialize(TimerButtonIDs id, const CompletionCallback& callback = {});
    TimeSpan GetRemainingTimeSpan(TimerButtonIDs id);
    // "hh:mm:ss", hours counted in total.
    std::string GetRemainingTime(TimerButtonIDs id);
    int GetRemainingSeconds(TimerButtonIDs id);
    bool TimeExpired(TimerButtonIDs id);
    void ButtonClicked(TimerButtonIDs id, const std::function<void(bool)>& callback = {});
    void ResetTimer(TimerButtonIDs id);
    void ModifyTime(TimerButtonIDs id, TimeSpan span, bool add);
    void AddClickListener(std::function<void(TimerButtonIDs, bool)> listener) {
        ClickListener = std::move(listener);
    }

    TimerProperties* GetTimer(TimerButtonIDs id);
    vl::DateTime GetSavedTime(TimerButtonIDs id);
    TimeSpan GetTimeToPass(TimerButtonIDs id);

    // Whether this run of the timer (its current start) has already announced its expiry, and
    // marking it so. Kept in the settings store next to the start time, so that a scene load or
    // a restart does not announce the same run again.
    bool ExpiryAnnounced(TimerButtonIDs id);
    void MarkExpiryAnnounced(TimerButtonIDs id);

private:
    TimerProperties* Ensure(TimerButtonIDs id);
};
