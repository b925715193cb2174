#pragma once
// The vehicle's customiser: registers itself as the vehicle root's customiser.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_Customizer : public Qelv_Component {
protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
