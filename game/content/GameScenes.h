#pragma once
// Registers the game's scenes in their build order: "initScene" (0, sign-in), "Main Menu" (1),
// the online race "Scene_1" (2, the scene every room plays) and "Tutorial" (loaded by name).
// The main menu holds the hub with its showroom (the race's car templates, parked), balances,
// quests, advert ladders, chests, reward popup, plate and the online lobby; the tutorial only
// its entry.
#include "engine/core/World.h"

class GameScenes {
public:
    static constexpr int lobbyViewId = 2; // the main menu's network view
    static void Register(vl::World& world);
    static void BuildMainMenu(vl::Scene& scene);
    static void BuildTutorial(vl::Scene& scene);
};
