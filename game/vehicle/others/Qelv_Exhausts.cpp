#include "game/vehicle/others/Qelv_Exhausts.h"

#include "game/vehicle/others/Qelv_Exhaust.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

bool Qelv_Exhausts::RegisterSlot(Qelv_CarController& root) {
    auto* holder = root.OtherAddonsManager();
    if (!holder) return false;
    holder->SetExhausts(this);
    return true;
}

const std::vector<Qelv_Exhaust*>& Qelv_Exhausts::Exhaust() {
    _exhausts.clear();
    if (auto* root = CarController()) _exhausts = root->entity().findAllInChildren<Qelv_Exhaust>(true);
    return _exhausts;
}

std::vector<Qelv_Exhaust*> Qelv_Exhausts::GetAllExhausts() {
    return entity().findAllInChildren<Qelv_Exhaust>(true);
}
