#include "game/vehicle/others/Qelv_Visual_Dashboard.h"

#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

bool Qelv_Visual_Dashboard::RegisterSlot(Qelv_CarController& root) {
    auto* holder = root.OtherAddonsManager();
    if (!holder) return false;
    holder->SetDashboard(this);
    return true;
}
