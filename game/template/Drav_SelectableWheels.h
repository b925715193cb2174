#pragma once
// The template's wheel list ("Drav_SelectableWheels"): wheel templates by path with prices.
#include "engine/store/JsonRecord.h"

#include <memory>
#include <string>
#include <vector>

class Drav_SelectableWheels {
public:
    struct Wheels {
        std::string wheel; // template path
        int price = 0;
    };
    std::vector<Wheels> wheels;

    static std::shared_ptr<const Drav_SelectableWheels> Instance();
};

VL_JSON_RECORD(Drav_SelectableWheels::Wheels, wheel, price)
VL_JSON_RECORD(Drav_SelectableWheels, wheels)
