#pragma once
// The physics layers the game's objects live on, named once at start-up so that content and
// queries can find them by name. "Ignore Raycast" (layer 2) is the engine's own.
#include "engine/core/World.h"

#include <string_view>

class GameLayers {
public:
    static constexpr std::string_view Vehicle = "Qelv_Vehicle";
    static constexpr std::string_view WheelCollider = "Qelv_WheelCollider";
    static constexpr std::string_view DetachablePart = "Qelv_DetachablePart";
    static constexpr std::string_view Prop = "Qelv_Prop";
    static constexpr std::string_view DriftAssister = "Drav_DriftAssister";

    // Defines the layers above (once; later calls change nothing).
    static void Define(vl::World& world);
};
