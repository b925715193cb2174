#pragma once
// The vehicle's collision particles as the vehicle root drives them: registers itself as the
// root's particles component, counts collision begins, stays and ends, and holds each wheel's
// ground particle systems (the wheel smoke).
#include "engine/core/Ref.h"
#include "game/vehicle/base/Qelv_Component.h"

#include <vector>

namespace vl {
struct Contact;
class Particles;
} // namespace vl
class Qelv_WheelCollider;

class Qelv_Particles : public Qelv_Component {
public:
    struct WheelParticles {
        vl::Ref<Qelv_WheelCollider> wheelCollider;
        std::vector<vl::Ref<vl::Particles>> allWheelParticles; // one per ground material
    };
    std::vector<WheelParticles> wheelParticles;
    int begins = 0, stays = 0, ends = 0;
    void OnCollision(const vl::Contact&) { ++begins; }
    void OnCollisionStay(const vl::Contact&) { ++stays; }
    void OnCollisionExit(const vl::Contact&) { ++ends; }

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
