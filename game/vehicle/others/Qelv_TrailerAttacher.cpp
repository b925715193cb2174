/*
 * Puts the trailer hitch into the holder's TrailAttacher slot, reporting false when there is no
 * holder.
 */
#include "game/vehicle/others/Qelv_TrailerAttacher.h"

#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

bool Qelv_TrailerAttacher::RegisterSlot(Qelv_CarController& root) {
    auto* holder = root.OtherAddonsManager();
    if (!holder) return false;
    holder->SetTrailAttacher(this);
    return true;
}
