#pragma once
// The per-car challenge data: whether the car is a bot, and the challenge values the car
// records (its top speed, raised by the vehicle root).
#include "engine/core/Component.h"

class Wyl_PlayerManager : public vl::Component {
public:
    struct DegiskenVeriler {
        float topSpeed = 0;
    };
    bool BuBotMu = false;
    DegiskenVeriler degiskenveriler;
};
