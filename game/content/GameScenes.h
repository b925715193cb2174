#pragma once
// Registers the game's scenes in their build order: "initScene" (0, sign-in), "Main Menu" (1)
// and "Tutorial" (loaded by name). The main menu and tutorial scenes hold only what the sign-in
// flow reaches: the hub with its quest panel, and the tutorial's entry.
#include "engine/core/World.h"

class GameScenes {
public:
    static void Register(vl::World& world);
    static void BuildMainMenu(vl::Scene& scene);
    static void BuildTutorial(vl::Scene& scene);
};
