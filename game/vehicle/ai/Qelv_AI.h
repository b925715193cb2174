#pragma once
// The vehicle's bot driver slot: registers itself in the vehicle's add-on holder, where the
// vehicle finds whether a bot drives it.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_AI : public Qelv_Component {
protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
