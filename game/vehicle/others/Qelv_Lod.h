#pragma once
// The vehicle's level of detail. Stand-in until its piece lands: it holds only what the vehicle
// root reads and writes.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_Lod : public Qelv_Component {
protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
