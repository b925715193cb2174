#pragma once
// The vehicle's damage model. Stand-in until its piece lands: it holds only what the vehicle
// root reads and writes.
#include "game/vehicle/base/Qelv_Component.h"

namespace vl {
struct Contact;
}

class Qelv_Damage : public Qelv_Component {
public:
    int collisions = 0;
    bool repairNow = false; // a repair is asked for
    void OnCollision(const vl::Contact&) { ++collisions; }

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
