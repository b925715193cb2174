#pragma once
// The per-car challenge data. Stand-in until the challenge-data piece lands: it holds only the
// bot flag and the top-speed value the vehicle root reads and raises.
#include "engine/core/Component.h"

class Wyl_PlayerManager : public vl::Component {
public:
    struct DegiskenVeriler {
        float topSpeed = 0;
    };
    bool BuBotMu = false;
    DegiskenVeriler degiskenveriler;
};
