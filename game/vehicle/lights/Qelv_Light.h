#pragma once
// One lamp of a vehicle. Stand-in until the lights piece lands: it registers with the lights
// manager when the vehicle has one.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_Light : public Qelv_Component {
protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
