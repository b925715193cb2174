#pragma once
// The per-car challenge data as the vehicle package reads and writes it: the bot flag and the
// measured values of the top-speed, top-distance and top-air-time challenges, and the looks
// the garage shop puts on the car: its name, body kits and plate.
#include "engine/core/Component.h"

#include <string>

class Wyl_PlayerManager : public vl::Component {
public:
    struct DegiskenVeriler {
        float topSpeed = 0;    // km/h
        float topDistance = 0; // m
        float jumpTime = 0;    // s airborne
    };
    bool BuBotMu = false;
    std::string AracName;    // the car's name in body-kit keys
    int ToplamKacKitVar = 0; // body kits this car has, stock not counted
    int wornBodyKit = 0;     // 0: stock
    std::string plate;
    // Wears kit `kit` (0 = stock); a kit this car does not have is logged and ignored.
    void BodyKitDegis(int kit);
    void CarPlakaYaz(const std::string& text) { plate = text; }
    DegiskenVeriler degiskenveriler;
};
