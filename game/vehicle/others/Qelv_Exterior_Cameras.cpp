#include "game/vehicle/others/Qelv_Exterior_Cameras.h"

#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

bool Qelv_Exterior_Cameras::RegisterSlot(Qelv_CarController& root) {
    auto* holder = root.OtherAddonsManager();
    if (!holder) return false;
    holder->SetExteriorCameras(this);
    return true;
}
