#pragma once
// Red and blue flashing lights of a police car.
#include "engine/render/Light.h"
#include "game/vehicle/base/Qelv_Component.h"

#include <vector>

class Qelv_PoliceLights : public Qelv_Component {
public:
    enum class SirenMode { Off = 0, On = 1 };
    SirenMode sirenMode = SirenMode::Off;
    std::vector<vl::Ref<vl::Light>> redLights, blueLights;

    void SetSiren(SirenMode mode) { sirenMode = mode; }
    void VehicleFrame() override;
};
