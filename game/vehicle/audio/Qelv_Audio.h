#pragma once
// The vehicle's sounds as the vehicle root drives them: it counts the wheel deflations and
// inflations and the collisions it is told about, and registers itself as the root's audio.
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
