#pragma once
// The vehicle's trailer hitch as the input events see it: whether a trailer hangs on it and
// the detach operation. It takes its place in the vehicle's add-on holder.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_TrailerAttacher : public Qelv_Component {
public:
    bool attached = false;
    void DetachTrailer() { attached = false; }

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
    bool NeedsCarController() const override { return false; }
};
