#pragma once
// The driving action set, asset "Qelv_InputActions". Its actions are read by position, not by
// name: map 0 driving (0 throttle, 1 brake, 2 steer, 3 handbrake, 4 start engine, 5 low beam,
// 6 high beam, 7 right indicator, 8 left indicator, 9 all indicators, 10 gear up, 11 gear
// down, 12 nitrous, 13 detach trailer, 14 neutral, 15..20 first..sixth gear, 21 reverse,
// 22 clutch), map 1 camera (0 look, 1 change camera, 2 look back, 3 unused, 4 hold orbit),
// map 2 recording (0 record, 1 replay).
#include "engine/input/Actions.h"

#include <memory>

class Qelv_InputActions {
public:
    std::shared_ptr<vl::ActionSet> inputActions;

    static constexpr const char* assetName = "Qelv_InputActions";
    // The current world's asset, loaded on first use; null when it is missing or malformed
    // (the load logs why, once).
    static Qelv_InputActions* Instance();
};
