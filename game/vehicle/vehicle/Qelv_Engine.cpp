/*
 * Works out fuel once per frame, then in the physics step moves engine speed and turns fuel into
 * torque for its listeners. Speed is driven by fuel when the drivetrain is open and pulled towards
 * the wheels' speed when it is closed. The fuel cuts set during a step take effect at the next
 * frame update, because that is where fuelInput is computed.
 */
#include "game/vehicle/vehicle/Qelv_Engine.h"

#include "engine/core/World.h"
#include "engine/math/Scalar.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include <cmath>

using vl::math::clamp01;

bool Qelv_Engine::RegisterSlot(Qelv_CarController& root) {
    root.SetEngine(this);
    return true;
}

void Qelv_Engine::StartEngine() {
    if (engineRunning || engineStarting) return;
    startRoutine(StartEngineRoutine());
}

vl::Routine Qelv_Engine::StartEngineRoutine() {
    engineRunning = false;
    engineStarting = true;
    // Both flags flip after one second; until then further StartEngine calls are ignored.
    co_await vl::WaitSeconds{1.0f};
    engineRunning = true;
    engineStarting = false;
}

void Qelv_Engine::OverrideRPM(float targetRPM) {
    if (!std::isfinite(targetRPM)) {
        world().log().warning("Qelv_Engine: dropped a non-finite rpm override on " + name());
        return;
    }
    engineRPM = vl::math::clamp(targetRPM, 0.0f, maxEngineRPM);
}

void Qelv_Engine::Reload() {
    stopAllRoutines();
    engineStarting = false;
    cutFuel = false;
    cutFuelByLimiter = false;
    turboBlowOut = false;
    fuelInput = 0;
    idleInput = 0;
    turboChargePsi = 0;
    turboChargePsi_Old = 0;
    producedTorqueAsNM = 0;
    multiplier = 1;
    // The smoothing state goes too, so a reloaded engine does not carry the old rpm velocity.
    engineVelocity = 0;
    wantedEngineRPMRaw = engineRunning ? minEngineRPM : 0;
    engineRPM = wantedEngineRPMRaw;
}

void Qelv_Engine::CreateNMCurve() {
    NMCurve =
        Qelv_Curve{{minEngineRPM, 0.8f, 0, 0}, {maxTorqueAtRPM, 1.0f, 0, 0}, {maxEngineRPM, 0.85f, 0, 0}};
}

void Qelv_Engine::VehicleFrame() {
    if (overrideEngineRPM) return;
    auto* root = CarController();
    if (!root) return;
    // With a minimum of 750 the threshold is 1000, so 500 rpm adds 0.5 of idle fuel and 750 rpm
    // adds 0.25.
    const float idleThreshold = minEngineRPM + minEngineRPM / 3.0f;
    idleInput = engineRPM > idleThreshold ? 0.0f : 1.0f - clamp01(engineRPM / idleThreshold);
    fuelInput = clamp01(root->throttleInput_P + idleInput);
    // The cut comes after idle fuel is added, so it removes that as well.
    if (engineRPM >= maxEngineRPM || cutFuel || cutFuelByLimiter) fuelInput = 0;
    if (!engineRunning) {
        fuelInput = 0;
        idleInput = 0;
    }
}

void Qelv_Engine::VehiclePhysicsStep() {
    auto* root = CarController();
    if (!root) return;
    const float dt = world().clock().fixedDeltaTime();
    if (!overrideEngineRPM) {
        const float clutch = root->clutchInput_V;
        const float gear = root->gearInput_V;
        // Fuel revs the engine freely with the clutch pressed or no gear in (k = 1). In gear with
        // the clutch released k is 0, and the wheels set the speed.
        const float k = clamp01(clutch + 1.0f - gear);
        wantedEngineRPMRaw += dt * fuelInput * maxEngineRPM * k;
        // The pull is 5 per second: a 0.02 s step closes a tenth of the gap when fully coupled.
        wantedEngineRPMRaw +=
            dt * (1.0f - clutch) * gear * (root->tractionWheelRPM2EngineRPM - wantedEngineRPMRaw) * 5.0f;
        wantedEngineRPMRaw -= engineFriction * maxEngineRPM * dt;
        wantedEngineRPMRaw = vl::math::clamp(wantedEngineRPMRaw, 0.0f, maxEngineRPM);
        engineRPM = vl::math::smoothDamp(engineRPM, wantedEngineRPMRaw, engineVelocity, engineInertia, dt);
        if (engineRevLimiter) cutFuel = engineRPM >= 0.975f * maxEngineRPM;
    }

    if (engineRunning && turboCharged) {
        // Boost starts at half of maximum rpm: 5250 of 7000 gives 0.5, or 6 of 12 psi at full
        // fuel.
        const float boost = clamp01(2.0f * clamp01(engineRPM / maxEngineRPM) - 1.0f);
        turboChargePsi = maxTurboChargePsi * clamp01(fuelInput * boost);
        // Without fuel the pressure is already 0 here, so this holds for the single step in which
        // it collapses.
        turboBlowOut = fuelInput == 0 && turboChargePsi < turboChargePsi_Old;
        turboChargePsi_Old = turboChargePsi;
    } else {
        turboChargePsi = 0;
        turboBlowOut = false;
    }

    producedTorqueAsNM = NMCurve.evaluate(engineRPM) * maximumTorqueAsNM * fuelInput * multiplier;
    if (turboCharged && maxTurboChargePsi > 0)
        producedTorqueAsNM *=
            1.0f + (turboChargerCoEfficient - 1.0f) * clamp01(turboChargePsi / maxTurboChargePsi);
    // Used up by this step, so a caller must set it again before the next one.
    multiplier = 1;

    if (maxEngineRPM > 0) {
        // Torque fades when the wheels run ahead of the engine. With a maximum of 7000, a lead of
        // 1750 rpm halves it and 3500 removes it.
        const float d = (root->tractionWheelRPM2EngineRPM - engineRPM) / (0.5f * maxEngineRPM);
        if (d >= 0) producedTorqueAsNM *= 1.0f - std::min(d, 1.0f);
    }
    // Listeners never receive a non-finite torque from here.
    if (!std::isfinite(producedTorqueAsNM)) producedTorqueAsNM = 0;

    output.NM = producedTorqueAsNM;
    outputEvent.Invoke(output);
}
