#pragma once
// The timers' settings asset ("DailyRewardsDataRuntime"): one entry per timer.
#include "game/root/TimerButtonProperties.h"

#include <memory>
#include <vector>

class DailyRewardsDataRuntime {
public:
    std::vector<TimerButtonProperties> allTimerButtons;

    // The asset of the current world, or null when it is missing.
    static std::shared_ptr<const DailyRewardsDataRuntime> Instance();
};

VL_JSON_RECORD(DailyRewardsDataRuntime, allTimerButtons)
