#include "game/vehicle/others/Qelv_BodyTilt.h"

#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

bool Qelv_BodyTilt::RegisterSlot(Qelv_CarController& root) {
    auto* holder = root.OtherAddonsManager();
    if (!holder) return false;
    holder->SetBodyTilt(this);
    return true;
}
