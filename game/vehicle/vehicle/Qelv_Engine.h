#pragma once
// The engine: turns fuel into torque along its torque curve and integrates its rpm against
// the load the wheels feed back through the clutch and gearbox.
#include "game/vehicle/base/Qelv_Component.h"
#include "game/vehicle/settings/Qelv_Curve.h"
#include "game/vehicle/vehicle/Qelv_Event_Output.h"

class Qelv_Engine : public Qelv_Component {
public:
    bool overrideEngineRPM = false;
    bool engineRunning = true;
    bool engineStarting = false;
    float engineRPM = 0;
    float minEngineRPM = 750;
    float maxEngineRPM = 7000;
    float wantedEngineRPMRaw = 0;
    float engineVelocity = 0;
    Qelv_Curve NMCurve{{750, 0.8f, 0, 0}, {4500, 1.0f, 0, 0}, {7000, 0.85f, 0, 0}};
    bool autoCreateNMCurve = true;
    float maxTorqueAtRPM = 4500;
    bool engineRevLimiter = true;
    // The rev limiter's own fuel cut; the speed limiter asks through cutFuelByLimiter. Fuel is
    // cut while either asks, so neither can cancel the other.
    bool cutFuel = false;
    bool cutFuelByLimiter = false;
    bool turboCharged = false;
    float turboChargePsi = 0;
    float turboChargePsi_Old = 0;
    float maxTurboChargePsi = 12;
    float turboChargerCoEfficient = 1.75f;
    bool turboBlowOut = false;
    float multiplier = 1;
    float engineFriction = 0.2f;
    float engineInertia = 0.15f;
    float fuelInput = 0;
    float idleInput = 0;
    float maximumTorqueAsNM = 300;
    float producedTorqueAsNM = 0;
    Qelv_Event_Output outputEvent;
    Qelv_Output output;

    void StartEngine();
    void StopEngine() { engineRunning = false; }
    void OverrideRPM(float targetRPM);
    // Torque multiplier for the next torque step (the nitrous holds it every step while in use).
    void Multiply(float value) { multiplier = value; }
    void Reload() override;

    // Builds NMCurve peaking at maxTorqueAtRPM (an authoring aid).
    void CreateNMCurve();

    Qelv_StepOrder VehicleStepOrder() const override { return Qelv_StepOrder::Engine; }
    void VehicleFrame() override;
    void VehiclePhysicsStep() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;

private:
    vl::Routine StartEngineRoutine();
};
