/*
 * Sets the engine's maximumTorqueAsNM from an upgrade level. UpdateStats and Restore first confirm
 * that the engine exists, take the car's torque as the base if none is held, then write a value
 * worked out from that base. Current and Write dereference the engine unchecked, so TargetPresent
 * must have returned true before either runs.
 */
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Engine.h"

#include "engine/core/World.h"
#include "game/vehicle/upgrades/Qelv_UpgradeLevels.h"
#include "game/vehicle/vehicle/Qelv_Axle.h"
#include "game/vehicle/vehicle/Qelv_Axles.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Differential.h"
#include "game/vehicle/vehicle/Qelv_Engine.h"
#include "game/vehicle/vehicle/Qelv_Stability.h"

bool Qelv_VehicleUpgrade_Engine::TargetPresent() {
    auto* root = CarController();
    if (root && (root->Engine() != nullptr)) return true;
    world().log().error("Engine couldn't found in the vehicle. Qelv_VehicleUpgrade_Engine needs it to "
                        "upgrade the engine level");
    setEnabled(false);
    return false;
}

float Qelv_VehicleUpgrade_Engine::Current() {
    auto* root = CarController();
    return root->Engine()->maximumTorqueAsNM;
}

void Qelv_VehicleUpgrade_Engine::Write(float value) {
    auto* root = CarController();
    root->Engine()->maximumTorqueAsNM = value;
}

void Qelv_VehicleUpgrade_Engine::Initialize() {
    UpdateStats();
}

void Qelv_VehicleUpgrade_Engine::UpdateStats() {
    if (!TargetPresent()) return;
    // The base must be read before the first Write. Later calls start from it again and not from
    // the raised torque, so repeated updates don't compound. A base of zero or below counts as not
    // captured.
    if (defEngine <= 0) defEngine = Current();
    Write(Qelv_UpgradeLevels::Raised(defEngine, _engineLevel, efficiency));
}

void Qelv_VehicleUpgrade_Engine::Restore() {
    _engineLevel = 0;
    if (!TargetPresent()) return;
    if (defEngine <= 0) defEngine = Current();
    Write(defEngine);
}

// Calls TargetPresent only for its failure path: the log entry and the disabling.
void Qelv_VehicleUpgrade_Engine::VehicleFrame() {
    auto* root = CarController();
    if (!root || !root->Engine()) TargetPresent();
}
