/*
 * Sets the stability component's tractionHelperStrength from an upgrade level. UpdateStats and
 * Restore share one path: confirm the component, capture the base once, write a value derived from
 * the base. Current and Write rely on that confirmation, because they use the component without a
 * null check.
 */
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Handling.h"

#include "engine/core/World.h"
#include "game/vehicle/upgrades/Qelv_UpgradeLevels.h"
#include "game/vehicle/vehicle/Qelv_Axle.h"
#include "game/vehicle/vehicle/Qelv_Axles.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Differential.h"
#include "game/vehicle/vehicle/Qelv_Engine.h"
#include "game/vehicle/vehicle/Qelv_Stability.h"

bool Qelv_VehicleUpgrade_Handling::TargetPresent() {
    auto* root = CarController();
    if (root && (root->Stability() != nullptr)) return true;
    world().log().error("Stability component couldn't found in the vehicle. Qelv_VehicleUpgrade_Handling "
                        "needs it to upgrade handling.");
    setEnabled(false);
    return false;
}

float Qelv_VehicleUpgrade_Handling::Current() {
    auto* root = CarController();
    return root->Stability()->tractionHelperStrength;
}

void Qelv_VehicleUpgrade_Handling::Write(float value) {
    auto* root = CarController();
    root->Stability()->tractionHelperStrength = value;
}

void Qelv_VehicleUpgrade_Handling::Initialize() {
    UpdateStats();
}

void Qelv_VehicleUpgrade_Handling::UpdateStats() {
    if (!TargetPresent()) return;
    // With a captured 0.5 and efficiency 1.2, level 5 writes 0.6. Were the base read again on the
    // next call, the same level would give 0.72.
    if (defHandling <= 0) defHandling = Current();
    Write(Qelv_UpgradeLevels::Raised(defHandling, _handlingLevel, efficiency));
}

void Qelv_VehicleUpgrade_Handling::Restore() {
    // The level is cleared before the presence check, so it is 0 even when there is no component
    // to write to.
    _handlingLevel = 0;
    if (!TargetPresent()) return;
    if (defHandling <= 0) defHandling = Current();
    Write(defHandling);
}

void Qelv_VehicleUpgrade_Handling::VehicleFrame() {
    auto* root = CarController();
    if (!root || !root->Stability()) TargetPresent();
}
