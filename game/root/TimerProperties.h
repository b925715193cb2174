#pragma once
// One initialised timer: its id, when it was last started and how long it runs.
#include "engine/time/DateTime.h"
#include "game/root/TimeMethods.h"
#include "game/root/TimerButtonIDs.h"

struct TimerProperties {
    TimerButtonIDs buttonID = TimerButtonIDs::QuestReset;
    vl::DateTime savedTime;
    TimeSpan timeToPass{0};
};
