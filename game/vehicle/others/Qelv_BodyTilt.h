#pragma once
// The vehicle's body tilt effect: registers itself in the vehicle's add-on holder.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_BodyTilt : public Qelv_Component {
protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
