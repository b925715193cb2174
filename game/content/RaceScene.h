#pragma once
// The online race scene "Scene_1": the fenced flat ground, the vehicle scene manager, the input
// manager and the camera rig, the race controller (on the scene's network view 1) with the
// challenge controller, the mission counter and the HUD, six spawn points (slots 4 and 5 are
// the bots'), the four zones' teleport targets, a row of cones and two checkpoint sets.
#include "engine/core/World.h"

#include <string_view>

class RaceScene {
public:
    static constexpr std::string_view name = "Scene_1";
    static constexpr int controllerViewId = 1;
    static constexpr float slotSpacing = 6; // m between spawn points
    static void Build(vl::Scene& scene);
    // Registers the car templates the race spawns (the scene itself is registered by GameScenes).
    static void RegisterContent(vl::World& world);
};
