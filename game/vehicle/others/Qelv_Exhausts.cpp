#include "game/vehicle/others/Qelv_Exhausts.h"

#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

bool Qelv_Exhausts::RegisterSlot(Qelv_CarController& root) {
    auto* holder = root.OtherAddonsManager();
    if (!holder) return false;
    holder->SetExhausts(this);
    return true;
}
