/*
 * Finds the hood and wheel cameras anywhere below the vehicle root, inactive ones included, and
 * remembers each one found.
 */
#include "game/vehicle/others/Qelv_Exterior_Cameras.h"

#include "game/vehicle/camera/Qelv_HoodCamera.h"
#include "game/vehicle/camera/Qelv_WheelCamera.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

bool Qelv_Exterior_Cameras::RegisterSlot(Qelv_CarController& root) {
    auto* holder = root.OtherAddonsManager();
    if (!holder) return false;
    holder->SetExteriorCameras(this);
    return true;
}

namespace {
// A stored reference wins even if the root is now null. A failed search stores nothing, so the
// next call searches again.
template <class T> T* cached(vl::Ref<T>& slot, Qelv_CarController* root) {
    if (auto* t = slot.get()) return t;
    T* found = root ? root->entity().findInChildren<T>(true) : nullptr;
    if (found) slot = vl::refTo(found);
    return found;
}
} // namespace

Qelv_HoodCamera* Qelv_Exterior_Cameras::HoodCamera() {
    return cached(_hoodCamera, CarController());
}

Qelv_WheelCamera* Qelv_Exterior_Cameras::WheelCamera() {
    return cached(_wheelCamera, CarController());
}
