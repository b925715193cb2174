/*
 * Collects the car's exhaust pipes for other code and caches the result. Exhaust searches from the
 * vehicle root and compares the root and its structure version with those of the last search,
 * while GetAllExhausts searches below this object on every call.
 */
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

// The reference is to the member list, so a later call may clear or refill it under a caller that
// kept it.
const std::vector<Qelv_Exhaust*>& Qelv_Exhausts::Exhaust() {
    auto* root = CarController();
    if (!root) {
        _exhausts.clear();
        _searchedRoot = {};
        return _exhausts;
    }
    const unsigned version = root->entity().structureVersion();
    if (_searchedRoot.get() != root || _searchedVersion != version) {
        _exhausts = root->entity().findAllInChildren<Qelv_Exhaust>(true);
        _searchedRoot = vl::refTo(root);
        _searchedVersion = version;
    }
    return _exhausts;
}

std::vector<Qelv_Exhaust*> Qelv_Exhausts::GetAllExhausts() {
    return entity().findAllInChildren<Qelv_Exhaust>(true);
}
