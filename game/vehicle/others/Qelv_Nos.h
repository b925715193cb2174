#pragma once
// Nitrous: while held with throttle it multiplies the engine torque, drains over its duration
// and refills after a pause.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_Nos : public Qelv_Component {
public:
    bool nosInUse = false;
    float torqueMultiplier = 1.5f;
    float amount = 1;
    float durationTime = 3;
    float timer = 3;
    float regenerateTime = 2;
    float regenerateTimer = 1;
    float regenerateRate = 1;

    void Reload() override { nosInUse = false; }

    // Runs before the engine so that the boost applies to every torque step while in use.
    Qelv_StepOrder VehicleStepOrder() const override { return Qelv_StepOrder::PreEngine; }
    void VehicleFrame() override;
    void VehiclePhysicsStep() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
