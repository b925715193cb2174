#pragma once
// The challenge controller's state: which challenge the local player is in and which one the
// room is running. The vehicle root reads both.
#include "engine/core/Component.h"

class YarismaManager : public vl::Component {
public:
    enum class YarismaDurumu {
        None = 0,
        TopSpeed,
        Drift,
        AirTime,
        Distance,
        Cones,
        Checkpoint,
        CheckpointDrift
    };
    YarismaDurumu yarismaDurumu = YarismaDurumu::None;      // the local player's challenge
    YarismaDurumu yarismaDurumuGENEL = YarismaDurumu::None; // the room's running challenge
};
