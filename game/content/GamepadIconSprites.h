#pragma once
// The pictures of the gamepad icon sets, drawn in code: for each of the two pad families
// ("xbox_", "ps4_") one 32×32 texture per control, named "<family><control>" as the icon
// swapper's sets name them (a disc for face buttons in the family's colours, a bar for
// shoulders and triggers, a cross for the pad, a ring for the sticks).
#include "engine/core/World.h"

class GamepadIconSprites {
public:
    static constexpr int size = 32;
    // Adds the textures to the world's library (once; later calls change nothing).
    static void Register(vl::World& world);
};
