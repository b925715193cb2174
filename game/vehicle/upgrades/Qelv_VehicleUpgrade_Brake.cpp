/*
 * Scales the brake torque of a car's axles by upgrade level. The car's own torque is captured once
 * in defBrake, and each update computes from that value, so repeated updates do not compound.
 * TargetPresent has to succeed before Current or Write, which use the root and its axles
 * unchecked.
 */
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Brake.h"

#include "engine/core/World.h"
#include "game/vehicle/upgrades/Qelv_UpgradeLevels.h"
#include "game/vehicle/vehicle/Qelv_Axle.h"
#include "game/vehicle/vehicle/Qelv_Axles.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Differential.h"
#include "game/vehicle/vehicle/Qelv_Engine.h"
#include "game/vehicle/vehicle/Qelv_Stability.h"

bool Qelv_VehicleUpgrade_Brake::TargetPresent() {
    auto* root = CarController();
    if (root && (root->AxleManager() && !root->AxleManager()->Axles().empty())) return true;
    world().log().error("Axles couldn't found in your vehicle. Qelv_VehicleUpgrade_Brake needs it to upgrade "
                        "the brake level.");
    // A car without axles disables the component as well as failing the call.
    setEnabled(false);
    return false;
}

float Qelv_VehicleUpgrade_Brake::Current() {
    auto* root = CarController();
    return root->FrontAxle() ? root->FrontAxle()->maxBrakeTorque
                             : root->AxleManager()->Axles().front()->maxBrakeTorque;
}

// Each axle gets the same torque, whatever it had before.
void Qelv_VehicleUpgrade_Brake::Write(float value) {
    auto* root = CarController();
    for (auto* axle : root->AxleManager()->Axles())
        if (axle) axle->maxBrakeTorque = value;
}

void Qelv_VehicleUpgrade_Brake::Initialize() {
    UpdateStats();
}

void Qelv_VehicleUpgrade_Brake::UpdateStats() {
    if (!TargetPresent()) return;
    if (defBrake <= 0) defBrake = Current();
    // With a default of 3000 and an efficiency of 1.2, level 2 gives 3000 + 0.4 × 600 = 3240 and
    // level 5 gives 3600.
    Write(Qelv_UpgradeLevels::Raised(defBrake, _brakeLevel, efficiency));
}

void Qelv_VehicleUpgrade_Brake::Restore() {
    // The level drops to 0 even if the axles are absent, so a later UpdateStats also yields the
    // default.
    _brakeLevel = 0;
    if (!TargetPresent()) return;
    if (defBrake <= 0) defBrake = Current();
    Write(defBrake);
}

void Qelv_VehicleUpgrade_Brake::VehicleFrame() {}
