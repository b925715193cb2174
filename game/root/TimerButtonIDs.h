#pragma once
// The game's countdown timers; a timer's name is the member's name.
#include <string>

enum class TimerButtonIDs { QuestReset = 0, DailyReward = 1 };

inline std::string TimerButtonName(TimerButtonIDs id) {
    switch (id) {
    case TimerButtonIDs::QuestReset:
        return "QuestReset";
    case TimerButtonIDs::DailyReward:
        return "DailyReward";
    }
    return "Timer" + std::to_string(static_cast<int>(id));
}
