#pragma once
// The vehicle's exterior camera mounts: registers itself in the vehicle's add-on holder.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_Exterior_Cameras : public Qelv_Component {
protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
