#pragma once
// The race scene's mission counter as the vehicle scene manager feeds it: progress ticks by
// mission name ("Fly" while the player's car is airborne).
#include "engine/core/Component.h"

#include <map>
#include <string>

class MissionsGame : public vl::Component {
public:
    std::map<std::string, int, std::less<>> progress;
    void GorevYaptim(const std::string& mission, int amount = 1) { progress[mission] += amount; }
};
