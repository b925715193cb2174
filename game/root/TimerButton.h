#pragma once
// The timers' facade for the rest of the game, on the current world's manager.
#include "game/root/TimerButtonManager.h"

class TimerButton {
public:
    static void AddClickListener(std::function<void(TimerButtonIDs, bool)> listener);
    static TimeSpan GetRemainingTime(TimerButtonIDs id);
    static void ResetTimer(TimerButtonIDs id);
    static void AddTime(TimerButtonIDs id, TimeSpan span);
    static void RemoveTime(TimerButtonIDs id, TimeSpan span);
};
