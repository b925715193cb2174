/*
 * Burns fuel while the engine runs and can stop the engine when the tank is empty.
 * fuelTankCapacity is the fuel left, and fuelTankCapacityDefault is the full amount.
 */
#include "game/vehicle/others/Qelv_FuelTank.h"

#include "engine/core/World.h"
#include "engine/math/Scalar.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Engine.h"

#include <algorithm>

bool Qelv_FuelTank::RegisterSlot(Qelv_CarController& root) {
    auto* holder = root.OtherAddonsManager();
    if (!holder) return false;
    holder->SetFuelTank(this);
    return true;
}

// The amount is a rate per second, so this is meant to be called every frame: a rate of 5 over
// 0.02 s adds 0.1, capped at the full tank.
void Qelv_FuelTank::Refill(float amountOfFuel) {
    fuelTankCapacity =
        std::min(fuelTankCapacity + world().clock().deltaTime() * amountOfFuel, fuelTankCapacityDefault);
}

void Qelv_FuelTank::VehicleFrame() {
    // A tank without room reads as empty rather than as 0 / 0.
    fuelTankFillAmount =
        fuelTankCapacityDefault > 0 ? vl::math::clamp01(fuelTankCapacity / fuelTankCapacityDefault) : 0;
    auto* root = CarController();
    auto* engine = root ? root->Engine() : nullptr;
    if (!engine || !engine->engineRunning) return;
    currentFuelConsumption = world().clock().deltaTime() * engine->engineRPM * fuelConsumption * 0.05f;
    // At 3000 rpm with fuelConsumption 0.1, a second burns 15 × 0.00001 = 0.00015.
    fuelTankCapacity -= currentFuelConsumption * 0.00001f;
    if (fuelTankCapacity < 0) {
        fuelTankCapacity = 0;
        if (stopEngine) engine->StopEngine();
    }
}
