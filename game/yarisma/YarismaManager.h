#pragma once
// The challenge controller. Stand-in until the challenge piece lands: it holds only the two
// challenge states the vehicle root reads.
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
