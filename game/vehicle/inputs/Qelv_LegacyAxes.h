#pragma once
// The named axes of the driving keys without the action set (asset "Qelv_LegacyAxes"):
// "Qelv_Throttle", "Qelv_Brake" (its negative side brakes), "Qelv_Steering", "Qelv_Clutch",
// "Qelv_Handbrake" and "Qelv_Nos", each with its keys, gravity and sensitivity.
#include "engine/store/JsonRecord.h"

#include <string>
#include <vector>

namespace vl {
class World;
}

class Qelv_LegacyAxes {
public:
    struct Axis {
        std::string name;
        std::vector<std::string> positive, negative;
        std::string analog;
        float gravity = 3, sensitivity = 3;
        bool snap = true, invert = false;
    };
    std::vector<Axis> axes;

    static constexpr const char* assetName = "Qelv_LegacyAxes";
    // Defines the asset's axes on the world's input; false (the asset store logs why) without it.
    static bool Define(vl::World& world);
};

VL_JSON_RECORD(Qelv_LegacyAxes::Axis, name, positive, negative, analog, gravity, sensitivity, snap, invert)
VL_JSON_RECORD(Qelv_LegacyAxes, axes)
