#pragma once
// The per-car challenge data as the vehicle package reads and writes it: the bot flag and the
// measured values of the top-speed, top-distance and top-air-time challenges.
#include "engine/core/Component.h"

class Wyl_PlayerManager : public vl::Component {
public:
    struct DegiskenVeriler {
        float topSpeed = 0;    // km/h
        float topDistance = 0; // m
        float jumpTime = 0;    // s airborne
    };
    bool BuBotMu = false;
    DegiskenVeriler degiskenveriler;
};
