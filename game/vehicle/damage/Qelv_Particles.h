#pragma once
// The vehicle's collision particles as the vehicle root drives them: registers itself as the
// root's particles component and counts collision begins, stays and ends.
#include "game/vehicle/base/Qelv_Component.h"

namespace vl {
struct Contact;
}

class Qelv_Particles : public Qelv_Component {
public:
    int begins = 0, stays = 0, ends = 0;
    void OnCollision(const vl::Contact&) { ++begins; }
    void OnCollisionStay(const vl::Contact&) { ++stays; }
    void OnCollisionExit(const vl::Contact&) { ++ends; }

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
