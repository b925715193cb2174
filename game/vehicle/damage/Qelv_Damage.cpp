#include "game/vehicle/damage/Qelv_Damage.h"

#include "game/vehicle/vehicle/Qelv_CarController.h"

bool Qelv_Damage::RegisterSlot(Qelv_CarController& root) {
    root.SetDamage(this);
    return true;
}
