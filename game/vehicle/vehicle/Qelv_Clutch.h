#pragma once
// The clutch: passes the engine torque scaled by how far it is engaged (input 1 = pressed, no
// torque), automatically or from the player's pedal.
#include "game/vehicle/base/Qelv_Component.h"
#include "game/vehicle/vehicle/Qelv_Event_Output.h"

class Qelv_Clutch : public Qelv_Component {
public:
    bool overrideClutch = false;
    float clutchInput = 1;
    float clutchInputRaw = 1;
    float clutchInertia = 0.125f;
    bool automaticClutch = true;
    bool forceToPressClutch = false;
    bool pressClutchWhileShiftingGears = true;
    bool pressClutchWhileHandbraking = true;
    float engageRPM = 1000;
    float receivedTorqueAsNM = 0;
    float producedTorqueAsNM = 0;
    Qelv_Event_Output outputEvent;
    Qelv_Output output;
    float velocity = 0;

    void ReceiveOutput(const Qelv_Output& received) { receivedTorqueAsNM = received.NM; }
    // Sets the clutch from outside (the network copy); a non-finite value is dropped.
    void OverrideInput(float targetInput);
    void Reload() override;

    Qelv_StepOrder VehicleStepOrder() const override { return Qelv_StepOrder::Clutch; }
    void VehiclePhysicsStep() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
