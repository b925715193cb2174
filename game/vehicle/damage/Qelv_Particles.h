#pragma once
// The car's contact effects: sparks where a hit lands, scratch sparks along a scrape, sparks of
// a wheel running on its rim, and the ground particles of a skidding wheel by ground material.
#include "engine/core/Layers.h"
#include "engine/render/Particles.h"
#include "game/vehicle/base/Qelv_Component.h"

#include <string>
#include <vector>

namespace vl {
struct Contact;
}
class Qelv_WheelCollider;

class Qelv_Particles : public Qelv_Component {
public:
    struct WheelParticles {
        vl::Ref<Qelv_WheelCollider> wheelCollider;
        std::vector<vl::Ref<vl::Particles>> allWheelParticles; // one per ground material
    };

    // Effect templates by name (see Qelv_EffectTemplates).
    std::string contactSparklePrefab, scratchSparklePrefab, wheelSparklePrefab;
    vl::LayerMask collisionFilter = vl::allLayers;
    std::vector<vl::Ref<vl::Particles>> contactSparkeList, scratchSparkeList, wheelSparkleList;
    std::vector<WheelParticles> wheelParticles;
    int maximumContactSparkle = 5;

    // The template set-up: the settings' effect templates.
    void Reset();
    void OnCollision(const vl::Contact& collision);
    void OnCollisionStay(const vl::Contact& collision);
    void OnCollisionExit(const vl::Contact& collision);
    void VehicleFrame() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
    void onFirstFrame() override;

private:
    // A copy of the effect template under a parent, at the parent's position, emission off.
    vl::Particles* Spawn(const std::string& effect, vl::Entity& parent);
    std::vector<Qelv_WheelCollider*> wheels_;
};
