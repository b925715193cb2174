/*
 * Sets the differential's finalDriveRatio from an upgrade level, a higher level giving a lower
 * ratio. UpdateStats and Restore confirm the differential, capture the car's ratio once and write
 * a value derived from it. Current and Write need that confirmation first, as they don't check for
 * null.
 */
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Speed.h"

#include "engine/core/World.h"
#include "game/vehicle/upgrades/Qelv_UpgradeLevels.h"
#include "game/vehicle/vehicle/Qelv_Axle.h"
#include "game/vehicle/vehicle/Qelv_Axles.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Differential.h"
#include "game/vehicle/vehicle/Qelv_Engine.h"
#include "game/vehicle/vehicle/Qelv_Stability.h"

bool Qelv_VehicleUpgrade_Speed::TargetPresent() {
    auto* root = CarController();
    if (root && (root->Differential() != nullptr)) return true;
    world().log().error("Differential couldn't found in the vehicle. Qelv_VehicleUpgrade_Speed needs it to "
                        "upgrade the speed level");
    setEnabled(false);
    return false;
}

float Qelv_VehicleUpgrade_Speed::Current() {
    auto* root = CarController();
    return root->Differential()->finalDriveRatio;
}

void Qelv_VehicleUpgrade_Speed::Write(float value) {
    auto* root = CarController();
    root->Differential()->finalDriveRatio = value;
}

void Qelv_VehicleUpgrade_Speed::Initialize() {
    UpdateStats();
}

void Qelv_VehicleUpgrade_Speed::UpdateStats() {
    if (!TargetPresent()) return;
    // With a captured ratio of 4.0 and efficiency 1.2, level 5 writes 4.0 × 0.92 = 3.68. The base
    // stays 4.0, so applying the level again gives 3.68 once more.
    if (defRatio <= 0) defRatio = Current();
    Write(Qelv_UpgradeLevels::Lowered(defRatio, _speedLevel, efficiency));
}

void Qelv_VehicleUpgrade_Speed::Restore() {
    _speedLevel = 0;
    if (!TargetPresent()) return;
    if (defRatio <= 0) defRatio = Current();
    Write(defRatio);
}

// Does no per-frame check; a missing differential is noticed only when UpdateStats or Restore
// runs.
void Qelv_VehicleUpgrade_Speed::VehicleFrame() {}
