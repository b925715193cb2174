#pragma once
// Aerodynamics: centre of mass, down force, air and rolling resistance, and the automatic
// reset of a car left on its side or roof.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_AeroDynamics : public Qelv_Component {
public:
    vl::Ref<vl::Entity> com;
    float downForce = 10;
    float airResistance = 10;
    float wheelResistance = 10;
    bool dynamicCOM = false;
    bool autoReset = true;
    float autoResetTime = 3;
    float autoResetTimer = 0;

    // The centre-of-mass marker: the child "COM", created at (0, -0.3, 0) when missing.
    vl::Entity* COM();
    void Reload() override { autoResetTimer = 0; }

    Qelv_StepOrder VehicleStepOrder() const override { return Qelv_StepOrder::AeroDynamics; }
    void VehiclePhysicsStep() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
    void onFirstFrame() override { ApplyCenterOfMass(); }

private:
    void ApplyCenterOfMass();
    void CheckUpsideDown(float dt);
};
