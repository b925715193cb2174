#pragma once
// The list of cars a player can drive ("Drav_PlayerCars"), in car-index order: each car's
// template name (also its key in ownership and loadout keys) and price. The race and the
// garage read more of it; the profile interface and the download need the names and the count.
#include "engine/store/JsonRecord.h"

#include <memory>
#include <string>
#include <vector>

class Drav_PlayerCars {
public:
    struct SelectablePlayerCars {
        std::string car; // the car template's object name
        int price = 0;
    };
    std::vector<SelectablePlayerCars> playerCars;

    static std::shared_ptr<const Drav_PlayerCars> Instance();
};

VL_JSON_RECORD(Drav_PlayerCars::SelectablePlayerCars, car, price)
VL_JSON_RECORD(Drav_PlayerCars, playerCars)
