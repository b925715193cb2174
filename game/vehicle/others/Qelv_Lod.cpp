#include "game/vehicle/others/Qelv_Lod.h"

#include "game/vehicle/vehicle/Qelv_CarController.h"

bool Qelv_Lod::RegisterSlot(Qelv_CarController& root) {
    root.SetLOD(this);
    return true;
}
