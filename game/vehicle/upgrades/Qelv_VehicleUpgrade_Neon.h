#pragma once
// The neon under the car: a decal projector whose material the neon manager sets.
#include "engine/core/Ref.h"
#include "game/vehicle/base/Qelv_Component.h"

#include <memory>

namespace vl {
class Decal;
class Material;
} // namespace vl

class Qelv_VehicleUpgrade_Neon : public Qelv_Component {
public:
    vl::Ref<vl::Decal> neonRenderer;
    // The projector: the one set, else the first found below this component.
    vl::Decal* NeonRenderer();
    void SetNeonMaterial(std::shared_ptr<vl::Material> m);

protected:
    void onCreated() override;
};
