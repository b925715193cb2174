#pragma once
// The vehicle's in-car dashboard. Stand-in until its piece lands: it only takes its place in the
// vehicle's add-on holder.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_Visual_Dashboard : public Qelv_Component {
protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
