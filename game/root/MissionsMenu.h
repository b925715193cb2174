#pragma once
// The quest panel of the main menu. Here it keeps only what the coin save reports to it: the
// progress counted per quest kind ("SpendMoney": coins spent).
#include "engine/core/Component.h"

#include <map>
#include <string>

class MissionsMenu : public vl::Component {
public:
    // Counts `amount` towards the quests of kind `gorev`.
    void GorevYaptim(const std::string& gorev, int amount = 1) { progress[gorev] += amount; }
    std::map<std::string, long long> progress;
};
