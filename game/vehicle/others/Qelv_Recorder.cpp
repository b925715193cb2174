/*
 * Puts the recorder into the add-on holder's slot, reporting false when there is no holder.
 */
#include "game/vehicle/others/Qelv_Recorder.h"

#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

bool Qelv_Recorder::RegisterSlot(Qelv_CarController& root) {
    auto* holder = root.OtherAddonsManager();
    if (!holder) return false;
    holder->SetRecorder(this);
    return true;
}
