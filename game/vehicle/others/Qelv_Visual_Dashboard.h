#pragma once
// The vehicle's in-car dashboard: registers itself in the vehicle's add-on holder.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_Visual_Dashboard : public Qelv_Component {
protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
