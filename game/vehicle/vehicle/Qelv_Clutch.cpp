/*
 * Scales the torque last received by one minus the clutch input and passes the result to its
 * listeners. A physics step works out the input from the pedal, or in automatic mode from engine
 * speed, throttle and shift state, then sends the torque. Incoming torque is just stored, so a
 * step works with whatever arrived before it.
 */
#include "game/vehicle/vehicle/Qelv_Clutch.h"

#include "engine/core/World.h"
#include "engine/math/Scalar.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include <cmath>

using vl::math::clamp01;

bool Qelv_Clutch::RegisterSlot(Qelv_CarController& root) {
    root.SetClutch(this);
    return true;
}

void Qelv_Clutch::OverrideInput(float targetInput) {
    if (!std::isfinite(targetInput)) {
        world().log().warning("Qelv_Clutch: dropped a non-finite clutch override on " + name());
        return;
    }
    clutchInput = clamp01(targetInput);
    clutchInputRaw = clutchInput;
}

void Qelv_Clutch::Reload() {
    clutchInput = 1;
    clutchInputRaw = 1;
    receivedTorqueAsNM = 0;
    producedTorqueAsNM = 0;
    velocity = 0;
}

void Qelv_Clutch::VehiclePhysicsStep() {
    auto* root = CarController();
    if (!root) return;
    if (!overrideClutch) {
        if (!automaticClutch) {
            clutchInput = forceToPressClutch ? 1.0f : clamp01(root->clutchInput_P);
        } else {
            float raw = 1;
            // At or below engageRPM the target stays 1. Above it, throttle of 0.1 or more, or
            // speed beyond 10 in either direction, releases the clutch.
            if (root->engineRPM > engageRPM)
                raw = root->throttleInput_V >= 0.1f ? 0.0f : (std::fabs(root->speed) > 10 ? 0.0f : 1.0f);
            clutchInputRaw = clamp01(raw);
            if (pressClutchWhileShiftingGears && root->shiftingNow) clutchInputRaw = 1;
            if (pressClutchWhileHandbraking && root->handbrakeInput_V >= 0.75f) clutchInputRaw = 1;
            const float dt = world().clock().fixedDeltaTime();
            float v = vl::math::smoothDamp(clutchInput, clutchInputRaw, velocity, clutchInertia * 2.0f, dt);
            // Smoothing only creeps towards its target, so values near either end snap to exactly
            // 1 or 0.
            if (clutchInputRaw > 0.95f && v > 0.95f) v = 1;
            if (v < 0.05f && clutchInputRaw < 0.05f) v = 0;
            if (forceToPressClutch) v = 1;
            clutchInput = clamp01(v);
        }
    }
    // This runs under override too, so an input set from outside still scales torque: 200 received
    // at 0.25 sends 150.
    producedTorqueAsNM = receivedTorqueAsNM * (1.0f - clutchInput);
    output.NM = producedTorqueAsNM;
    outputEvent.Invoke(output);
}
