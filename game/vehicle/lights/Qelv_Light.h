#pragma once
// One lamp of a vehicle: registers with the vehicle's lights manager when the vehicle has one.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_Light : public Qelv_Component {
protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
