#pragma once
// One timer's authored settings: its name, length, whether its button is interactable,
// whether it starts expired, and the text shown once it has run out.
#include "engine/store/JsonRecord.h"

#include <string>

struct TimerButtonProperties {
    std::string buttonID = "Reward Button";
    int hours = 24;
    int minutes = 0;
    int seconds = 0;
    bool interactable = false;
    bool availableAtStart = true;
    std::string completeText = "Open";
};

VL_JSON_RECORD(TimerButtonProperties, buttonID, hours, minutes, seconds, interactable, availableAtStart,
               completeText)
