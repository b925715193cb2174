#pragma once
// The vehicle's fuel tank: registers itself in the vehicle's add-on holder.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_FuelTank : public Qelv_Component {
protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
