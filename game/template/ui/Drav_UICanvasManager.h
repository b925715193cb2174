#pragma once
// The race HUD as the race controller reaches it: it keeps one score row per registered car
// (by view id). The HUD's panels and their refreshing are not here.
#include "engine/core/Component.h"

#include <set>

class Drav_UICanvasManager : public vl::Component {
public:
    std::set<int> scoreRows; // view ids of the cars that have a row
    int checks = 0;

    static Drav_UICanvasManager* Instance();
    // Makes a row for every registered car that has none and drops rows of cars that are gone.
    void CheckNetworkPlayers();
};
