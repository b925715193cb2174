#pragma once
// The vehicle's fuel tank: a running engine burns fuel with its rpm, and an empty tank stops
// the engine when `stopEngine` is set. A gas station refills it. It takes its place in the
// vehicle's add-on holder.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_FuelTank : public Qelv_Component {
public:
    float fuelTankCapacity = 60;  // fuel now
    float fuelTankFillAmount = 1; // 0..1
    float fuelConsumption = 20;
    float currentFuelConsumption = 0;   // burnt this frame, before scaling
    float fuelTankCapacityDefault = 60; // a full tank
    bool stopEngine = true;

    void Refill() { fuelTankCapacity = fuelTankCapacityDefault; }
    // Adds `amountOfFuel` per second for this frame, up to a full tank.
    void Refill(float amountOfFuel);
    void Reload() override {}
    void VehicleFrame() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
    void onFirstFrame() override { fuelTankCapacityDefault = fuelTankCapacity; }
};
