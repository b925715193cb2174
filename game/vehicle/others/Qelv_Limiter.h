#pragma once
// The per-gear speed limiter: above the current gear's limit it asks the engine to cut fuel.
// Gears beyond the list are not limited.
#include "game/vehicle/base/Qelv_Component.h"

#include <vector>

class Qelv_Limiter : public Qelv_Component {
public:
    std::vector<float> limitSpeedAtGear;
    bool limitingNow = false;

    void Reload() override;
    // Authoring reset: one unlimited (999 km/h) entry per gear of the vehicle's gearbox.
    void ResetLimits();

    Qelv_StepOrder VehicleStepOrder() const override { return Qelv_StepOrder::AddOn; }
    void VehicleFrame() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
