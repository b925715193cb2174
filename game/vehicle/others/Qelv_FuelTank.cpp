#include "game/vehicle/others/Qelv_FuelTank.h"

#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

bool Qelv_FuelTank::RegisterSlot(Qelv_CarController& root) {
    auto* holder = root.OtherAddonsManager();
    if (!holder) return false;
    holder->SetFuelTank(this);
    return true;
}
