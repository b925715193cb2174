#pragma once
// A vehicle's input component. While the player may drive the vehicle it follows the input
// manager's shared record; bots and remote cars hand it their own (OverrideInputs). Every frame
// it clamps the record's values and, unless told not to, shapes them for the vehicle:
// automatic reverse, no throttle while shifting, throttle and brake swapped in reverse,
// counter-steering, a slip-based steering limit and the speed-dependent steering curve. It
// also applies the input manager's discrete events (lights, gears, engine, aids, recorder,
// trailer) while the vehicle is the player's to control.
#include "game/vehicle/base/Qelv_Component.h"
#include "game/vehicle/base/Qelv_Subscriptions.h"
#include "game/vehicle/inputs/Qelv_Inputs.h"
#include "game/vehicle/settings/Qelv_Curve.h"

#include <memory>
#include <string>
#include <vector>

class Qelv_InputManager;

class Qelv_Input : public Qelv_Component {
public:
    bool overridePlayerInputs = false;
    bool overrideExternalInputs = false;
    std::shared_ptr<Qelv_Inputs> inputs = std::make_shared<Qelv_Inputs>();
    float throttleInput = 0, steerInput = 0, brakeInput = 0, handbrakeInput = 0, clutchInput = 0,
          nosInput = 0;
    // Speed (km/h) to a steer factor.
    Qelv_Curve steeringCurve{{0, 1, 0, 0}, {100, 0.2f, 0, 0}, {200, 0.15f, 0, 0}};
    bool steeringLimiter = true;
    bool counterSteering = true;
    float counterSteerFactor = 0.5f;
    float steerInputCounter = 0;
    bool autoReverse = true;
    bool inverseThrottleBrakeOnReverse = true;
    bool cutThrottleWhenShifting = true;
    bool applyBrakeOnDisable = true;
    bool applyHandBrakeOnDisable = true;
    bool oldCanControl = false, oldExternalControl = false;

    // The input manager, looked up (and created) on first use.
    Qelv_InputManager* QelvInputManager();
    bool overrideInternalInputs() const { return overridePlayerInputs; }
    void setOverrideInternalInputs(bool on) { overridePlayerInputs = on; }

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
    void onEnabled() override;
    void onDisabled() override;

private:
    void Shape(Qelv_CarController& root);
    void AttachEvents();
    void DetachEvents();
    void Inform(const std::string& text);

    vl::Ref<Qelv_InputManager> _QelvInputManager;
    Qelv_Subscriptions subscriptions_;
};
