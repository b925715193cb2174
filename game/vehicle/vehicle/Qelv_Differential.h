#pragma once
// The differential: multiplies the gearbox torque by the final drive and splits it between the
// two wheels of its axle by its type and the wheels' speed difference.
#include "game/vehicle/base/Qelv_Component.h"
#include "game/vehicle/vehicle/Qelv_DifferentialType.h"
#include "game/vehicle/vehicle/Qelv_Output.h"

class Qelv_Axle;

class Qelv_Differential : public Qelv_Component {
public:
    using DifferentialType = Qelv_DifferentialType;

    bool overrideDifferential = false;
    DifferentialType differentialType = DifferentialType::Limited;
    float limitedSlipRatio = 80;
    float finalDriveRatio = 3.73f;
    float receivedTorqueAsNM = 0;
    float producedTorqueAsNM = 0;
    float leftWheelRPM = 0, rightWheelRPM = 0;
    float wheelSlipRatio = 0, leftWheelSlipRatio = 0, rightWheelSlipRatio = 0;
    float outputLeft = 0, outputRight = 0;
    vl::Ref<Qelv_Axle> connectedAxle;

    void ReceiveOutput(const Qelv_Output& received);
    // Sets both outputs from outside (the network copy); a non-finite pair is dropped.
    void OverrideDifferential(float targetOutputLeft, float targetOutputRight);
    void Reload() override;

    Qelv_StepOrder VehicleStepOrder() const override { return Qelv_StepOrder::Differential; }
    void VehiclePhysicsStep() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;

private:
    void Deliver();
};
