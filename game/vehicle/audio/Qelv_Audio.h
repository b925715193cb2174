#pragma once
// The vehicle's sounds. Stand-in until its piece lands: it holds only what the vehicle
// root reads and writes.
#include "game/vehicle/base/Qelv_Component.h"

namespace vl {
struct Contact;
}

class Qelv_Audio : public Qelv_Component {
public:
    int deflateCalls = 0, inflateCalls = 0, collisions = 0;
    void DeflateWheel() { ++deflateCalls; }
    void InflateWheel() { ++inflateCalls; }
    void OnCollision(const vl::Contact&) { ++collisions; }

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
