#pragma once
// The challenge controller as the vehicle package reads it: the challenge state of the local
// player and of the room (which the bots follow). The cycle that sets them lives elsewhere.
#include "engine/core/Component.h"

class YarismaManager : public vl::Component {
public:
    enum class YarismaDurumu {
        TopSpeed = 0,
        TopDriftPoint = 1,
        TopJumpTime = 2,
        TopDistance = 3,
        ConeMonster = 4,
        CheckPointRace = 5,
        CheckPointDrift = 6,
        Yok = 7,
    };
    YarismaDurumu yarismaDurumu = YarismaDurumu::Yok;      // the local player's challenge
    YarismaDurumu yarismaDurumuGENEL = YarismaDurumu::Yok; // the room's running challenge
};
