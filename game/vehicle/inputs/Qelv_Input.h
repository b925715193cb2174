#pragma once
// A vehicle's input component: it follows the input record handed to it (OverrideInputs: bots,
// remote cars and scripted runs drive the car this way), clamps the values and applies the
// speed-dependent steering curve.
#include "game/vehicle/base/Qelv_Component.h"
#include "game/vehicle/inputs/Qelv_Inputs.h"
#include "game/vehicle/settings/Qelv_Curve.h"

#include <memory>

class Qelv_Input : public Qelv_Component {
public:
    bool overridePlayerInputs = false;
    bool overrideExternalInputs = false;
    std::shared_ptr<Qelv_Inputs> inputs = std::make_shared<Qelv_Inputs>();
    float throttleInput = 0, steerInput = 0, brakeInput = 0, handbrakeInput = 0, clutchInput = 0,
          nosInput = 0;
    Qelv_Curve steeringCurve{{0, 1, 0, 0}, {100, 0.2f, 0, 0}, {200, 0.15f, 0, 0}};
    bool steeringLimiter = true;
    bool counterSteering = true;
    float counterSteerFactor = 0.5f;
    float steerInputCounter = 0;
    bool applyBrakeOnDisable = true;
    bool applyHandBrakeOnDisable = true;

    void OverrideInputs(std::shared_ptr<Qelv_Inputs> record) {
        inputs = std::move(record);
        overridePlayerInputs = true;
    }
    void DisableOverrideInputs() { overridePlayerInputs = false; }
    void ResetInputs();
    void Reload() override { ResetInputs(); }

    Qelv_StepOrder VehicleStepOrder() const override { return Qelv_StepOrder::Input; }
    void VehicleFrame() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
