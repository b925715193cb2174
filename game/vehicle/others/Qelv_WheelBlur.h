#pragma once
// The vehicle's wheel blur renderers. Stand-in until its piece lands: it only takes its place in the
// vehicle's add-on holder.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_WheelBlur : public Qelv_Component {
protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
