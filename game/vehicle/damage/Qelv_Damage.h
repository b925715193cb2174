#pragma once
// The vehicle's damage model as the vehicle root drives it: registers itself as the root's
// damage component and counts the collisions it is told about.
#include "game/vehicle/base/Qelv_Component.h"

namespace vl {
struct Contact;
}

class Qelv_Damage : public Qelv_Component {
public:
    int collisions = 0;
    void OnCollision(const vl::Contact&) { ++collisions; }

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
