#pragma once
// The vehicle's trailer hitch: registers itself in the vehicle's add-on holder.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_TrailerAttacher : public Qelv_Component {
protected:
    bool RegisterSlot(Qelv_CarController& root) override;
    bool NeedsCarController() const override { return false; }
};
